#include "platform/linux/FolderIndex.h"

#include "platform/Utf8.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <wctype.h>

namespace platform::host {

namespace {

constexpr size_t kMaxCachedFolders = 1024;
// A folder changed within a clock tick of being read may change again with the same time stamps (the
// kernel stamps with a coarse clock; vfat keeps two seconds), so it is read again until that has passed.
constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr int64_t kRacyWindowFine = 20 * 1000000;
constexpr int64_t kRacyWindowCoarse = 3 * kNanosecondsPerSecond;

constexpr long kMsdosSuperMagic = 0x4d44;
constexpr long kExfatSuperMagic = 0x2011BAB0;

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

bool FileSystemIgnoresCase(const std::string& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0) {
        return false;
    }
    long type = static_cast<long>(info.f_type);
    return type == kMsdosSuperMagic || type == kExfatSuperMagic;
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
    // The change time follows every change of the entries and cannot be set back by utimes().
    int64_t age = (static_cast<int64_t>(now.tv_sec) - folder.stamp.changedSeconds) * kNanosecondsPerSecond +
                  (static_cast<int64_t>(now.tv_nsec) - folder.stamp.changedNanoseconds);
    bool coarse = folder.stamp.changedNanoseconds == 0;
    folder.racy = age < (coarse ? kRacyWindowCoarse : kRacyWindowFine);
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
    auto device = static_cast<uint64_t>(info.st_dev);
    auto known = m_ignoresCase.find(device);
    if (known == m_ignoresCase.end()) {
        known = m_ignoresCase.emplace(device, FileSystemIgnoresCase(path)).first;
    }
    if (known->second) {
        struct stat entry {};
        std::string entryPath = path + "/" + std::string(name);
        if (lstat(entryPath.c_str(), &entry) == 0) {
            return std::string(name);
        }
        return std::nullopt;
    }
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
