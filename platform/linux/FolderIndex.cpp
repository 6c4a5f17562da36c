#include "platform/linux/FolderIndex.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <wctype.h>

namespace platform::host {

namespace {

constexpr size_t kMaxCachedFolders = 1024;
// File systems with whole-second (vfat: two-second) stamps cannot show a change made within the same
// tick as the read, so such a folder is read again until that tick has passed.
constexpr int64_t kCoarseTickSeconds = 2;

locale_t Utf8Locale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

template <class Visit> bool ForEachName(const std::string& folder, Visit visit) {
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return false;
    }
    while (dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            visit(name);
        }
    }
    closedir(dir);
    return true;
}

} // namespace

std::string FoldName(std::string_view name) {
    std::string folded;
    folded.reserve(name.size());
    locale_t locale = Utf8Locale();
    for (size_t pos = 0; pos < name.size();) {
        auto byte = static_cast<unsigned char>(name[pos]);
        if (byte < 0x80) {
            folded += static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
            ++pos;
            continue;
        }
        size_t length = utf8::SequenceLength(name, pos);
        if (length == 0 || !locale) {
            folded += name[pos];
            ++pos;
            continue;
        }
        char32_t c = utf8::DecodeAt(name, pos, length);
        auto upper = static_cast<char32_t>(towupper_l(static_cast<wint_t>(c), locale));
        utf8::Append(folded, upper);
        pos += length;
    }
    return folded;
}

FolderIndex& FolderIndex::Shared() {
    static FolderIndex index;
    return index;
}

bool FolderIndex::Load(const std::string& path, Folder& folder) {
    folder.namesByFold.clear();
    ++m_folderReads;
    bool read = ForEachName(
        path, [&](std::string_view name) { folder.namesByFold[FoldName(name)].emplace_back(name); });
    for (auto& [fold, names] : folder.namesByFold) {
        std::sort(names.begin(), names.end());
    }
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    folder.racy = folder.stamp.modifiedNanoseconds == 0 &&
                  now.tv_sec - folder.stamp.modifiedSeconds <= kCoarseTickSeconds;
    return read;
}

std::optional<std::string> FolderIndex::Find(const std::string& path, std::string_view name) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    Stamp stamp{static_cast<uint64_t>(info.st_dev),        static_cast<uint64_t>(info.st_ino),
                static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec),
                static_cast<int64_t>(info.st_ctim.tv_sec), static_cast<int64_t>(info.st_ctim.tv_nsec)};

    std::lock_guard lock(m_mutex);
    auto found = m_folders.find(path);
    if (found == m_folders.end() || !(found->second.stamp == stamp) || found->second.racy) {
        if (found == m_folders.end() && m_folders.size() >= kMaxCachedFolders) {
            m_folders.clear();
        }
        Folder& folder = m_folders[path];
        folder.stamp = stamp;
        if (!Load(path, folder)) {
            m_folders.erase(path);
            return std::nullopt;
        }
        found = m_folders.find(path);
    }
    auto match = found->second.namesByFold.find(FoldName(name));
    if (match == found->second.namesByFold.end()) {
        return std::nullopt;
    }
    const auto& names = match->second;
    if (std::find(names.begin(), names.end(), name) != names.end()) {
        return std::string(name);
    }
    return names.front();
}

std::vector<std::string> NamesMatching(const std::string& folder, std::string_view name) {
    std::string fold = FoldName(name);
    std::vector<std::string> names;
    ForEachName(folder, [&](std::string_view entry) {
        if (FoldName(entry) == fold) {
            names.emplace_back(entry);
        }
    });
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform::host
