/*
 * Makes the names a copy writes under and recognises temporary ones again later. CollisionName
 * builds a numbered variant of a taken name, and DestinationNames tries such variants until one is
 * free in its set of folded names. That set is filled from the folder at the first question and
 * afterwards grows only through Add, so callers must report the names they create.
 */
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

// The suffix goes before the last dot only: "a.tar.gz" with n = 2 becomes "a.tar - コピー (2).gz".
// With npos as the dot, the whole name is the stem and the extension stays empty.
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

std::optional<long> ProcessOfTemporaryName(std::string_view name) {
    // The strict bound asks for at least one character between prefix and suffix, so the two
    // cannot overlap and the substr calls stay in range.
    if (name.size() <= kTemporaryPrefix.size() + kTemporarySuffix.size() ||
        name.substr(0, kTemporaryPrefix.size()) != kTemporaryPrefix ||
        name.substr(name.size() - kTemporarySuffix.size()) != kTemporarySuffix) {
        return std::nullopt;
    }
    name.remove_prefix(kTemporaryPrefix.size());
    name.remove_suffix(kTemporarySuffix.size());
    // Both numbers as std::to_string writes them: decimal digits, no sign, no leading zero.
    auto number = [](std::string_view digits, size_t longest) -> std::optional<unsigned long long> {
        if (digits.empty() || digits.size() > longest || (digits[0] == '0')) {
            return std::nullopt;
        }
        unsigned long long value = 0;
        for (char digit : digits) {
            if (digit < '0' || digit > '9') {
                return std::nullopt;
            }
            value = value * 10 + static_cast<unsigned long long>(digit - '0');
        }
        return value;
    };
    const size_t dash = name.find('-');
    if (dash == std::string_view::npos) {
        return std::nullopt;
    }
    // Ten digits cannot overflow the value, so the comparison with 0x7FFFFFFF sees the true
    // number. A counter of "0" is refused, which fits TemporaryName: it increments before it
    // prints and so starts at 1.
    const auto pid = number(name.substr(0, dash), 10);
    const auto counter = number(name.substr(dash + 1), 20);
    if (!pid || !counter || *pid > 0x7FFFFFFF) {
        return std::nullopt;
    }
    return static_cast<long>(*pid);
}

bool IsTemporaryName(std::string_view name) {
    return ProcessOfTemporaryName(name).has_value();
}

bool IsOwnTemporaryName(std::string_view name) {
    // Asked of every item a listing shows again: the process is asked only for a temporary name.
    if (!IsTemporaryName(name)) {
        return false;
    }
    // The dash after the number matters: without it process 12 would claim the names of process
    // 123.
    const std::string own = std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-";
    return name.starts_with(own);
}

DestinationNames::DestinationNames(std::string folder, bool knownEmpty)
    : m_folder(std::move(folder)), m_loaded(knownEmpty) {}

bool DestinationNames::Taken(std::string_view name) {
    if (!m_loaded) {
        // Set before the folder is opened: one that cannot be opened counts as empty and is not
        // tried again.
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
    // Ends because the set is finite and each n gives another name. The choice is not recorded
    // here, so until Add is called the same question gets the same answer.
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
