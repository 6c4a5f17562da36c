#include "platform/linux/CopyNames.h"

#include "platform/linux/FolderIndex.h"

#include <atomic>
#include <dirent.h>
#include <unistd.h>

namespace platform::host {

namespace {

constexpr std::string_view kCopySuffix = " - コピー";
constexpr std::string_view kTemporaryPrefix = ".kolva-copy-";
constexpr std::string_view kTemporarySuffix = ".part";

} // namespace

std::string CollisionName(std::string_view name, bool isFolder, unsigned n) {
    size_t dot = isFolder ? std::string_view::npos : name.rfind('.');
    if (dot == 0) {
        dot = std::string_view::npos;
    }
    std::string_view stem = name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    std::string result(stem);
    result += kCopySuffix;
    if (n > 1) {
        result += " (" + std::to_string(n) + ")";
    }
    result += extension;
    return result;
}

std::string TemporaryName() {
    static std::atomic<unsigned long> counter{0};
    return std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" + std::to_string(++counter) +
           std::string(kTemporarySuffix);
}

bool IsTemporaryName(std::string_view name) {
    return name.size() > kTemporaryPrefix.size() + kTemporarySuffix.size() &&
           name.substr(0, kTemporaryPrefix.size()) == kTemporaryPrefix &&
           name.substr(name.size() - kTemporarySuffix.size()) == kTemporarySuffix;
}

bool IsOwnTemporaryName(std::string_view name) {
    // Asked of every item a listing shows again: the process is asked only for a temporary name.
    if (!IsTemporaryName(name)) {
        return false;
    }
    const std::string own = std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-";
    return name.starts_with(own);
}

DestinationNames::DestinationNames(std::string folder, bool knownEmpty)
    : m_folder(std::move(folder)), m_loaded(knownEmpty) {}

bool DestinationNames::Taken(std::string_view name) {
    if (!m_loaded) {
        m_loaded = true;
        if (DIR* dir = opendir(m_folder.c_str())) {
            while (const dirent* entry = readdir(dir)) {
                m_folded.insert(FoldName(entry->d_name));
            }
            closedir(dir);
        }
    }
    return m_folded.count(FoldName(name)) != 0;
}

std::optional<std::string> DestinationNames::Choose(std::string_view name, bool isFolder,
                                                    bool renameOnCollision) {
    if (!Taken(name)) {
        return std::string(name);
    }
    if (!renameOnCollision) {
        return std::nullopt;
    }
    for (unsigned n = 1;; ++n) {
        std::string candidate = CollisionName(name, isFolder, n);
        if (!Taken(candidate)) {
            return candidate;
        }
    }
}

void DestinationNames::Add(std::string_view name) {
    m_folded.insert(FoldName(name));
}

} // namespace platform::host
