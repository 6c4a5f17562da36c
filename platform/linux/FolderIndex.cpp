/*
 * Answers name look-ups that ignore case from a cache of folder listings keyed by device and
 * inode. Find and Matching stat the folder, take the lock and let KindLocked choose the method:
 * the system's own look-up, kernel reports or time stamps. CurrentLocked then applies waiting
 * reports through TakeInLocked and returns the cached listing, or has Load read it again. Methods
 * ending in Locked, and Load, need m_mutex held, since they share the folder, watch and kind
 * tables, which must be cleared together.
 */
#include "platform/linux/FolderIndex.h"

#include "platform/Utf8.h"
#include "platform/linux/ResolvedPath.h"

#include <algorithm>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <wctype.h>

namespace platform::host {

namespace {

constexpr size_t kMaxCachedFolders = 1024;
// A folder changed within a clock tick of being read may change again with the same time stamps (the
// kernel stamps with a coarse clock; vfat keeps two seconds), so it is read again until that has passed.
constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr int64_t kRacyWindowFine = 20 * 1000000;
constexpr int64_t kRacyWindowCoarse = 3 * kNanosecondsPerSecond;

// Created once and independent of the process's locale. It is null when the system lacks C.UTF-8,
// and FoldName then folds ASCII only.
locale_t Utf8Locale() {
    static locale_t locale = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return locale;
}

// Takes over `fd`.
template <class Visit> bool ForEachName(int fd, Visit visit) {
    // From here closedir() also closes `fd`; only when fdopendir() fails must it be closed by
    // hand.
    DIR* dir = fdopendir(fd);
    if (!dir) {
        close(fd);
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

template <class Visit> bool ForEachName(const std::string& folder, Visit visit) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    return fd >= 0 && ForEachName(fd, visit);
}

} // namespace

// Works through the name one UTF-8 sequence at a time: "é" (C3 A9, U+00E9) becomes "É" (C3 89,
// U+00C9). The result serves as a key for comparison and is not a name to look up on disk.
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
        // A byte that starts no well-formed sequence is copied alone and reading resumes at the
        // next byte, so names that are not UTF-8 still get a stable key.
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

// Only swaps the source; a null one makes the next KindLocked create the /proc source.
void FolderIndex::UseMountTable(std::unique_ptr<IMountTableSource> mounts) {
    std::lock_guard lock(m_mutex);
    m_mounts = std::move(mounts);
}

FolderIndex::Stamp FolderIndex::StampOf(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev),        static_cast<uint64_t>(info.st_ino),
            static_cast<int64_t>(info.st_mtim.tv_sec), static_cast<int64_t>(info.st_mtim.tv_nsec),
            static_cast<int64_t>(info.st_ctim.tv_sec), static_cast<int64_t>(info.st_ctim.tv_nsec)};
}

// The kind is worked out once per device and kept until the mounts change. When statfs fails the
// kind is Stamped, which needs no help from the file system beyond its time stamps.
FolderIndex::Kind FolderIndex::KindLocked(const std::string& path, uint64_t device) {
    if (!m_mounts) {
        m_mounts = std::make_unique<ProcMountTableSource>();
    }
    // A device number freed by an unmount is given to the next mount, which may be of another kind.
    if (m_mounts->Changed()) {
        // Cached folders and watches hang on the same device numbers, so all four tables are
        // emptied together.
        m_kinds.clear();
        m_folders.clear();
        m_watched.clear();
        m_watch.Reset();
    }
    auto known = m_kinds.find(device);
    if (known != m_kinds.end()) {
        return known->second;
    }
    struct statfs info {};
    Kind kind = Kind::Stamped;
    if (statfs(path.c_str(), &info) == 0) {
        long type = static_cast<long>(info.f_type);
        if (FileSystemTypeIgnoresCase(type, path)) {
            kind = Kind::IgnoresCase;
        } else if (m_watching && FileSystemReportsEveryChange(type)) {
            kind = Kind::Watched;
        }
    }
    m_kinds.emplace(device, kind);
    return kind;
}

// Refills `folder` from disk. The caller has set its stamp from a stat made before this read, so a
// change in between shows as a different stamp at the next look-up. False means the folder could
// not be opened, and the caller must drop the entry.
bool FolderIndex::Load(const std::string& path, Kind kind, Folder& folder) {
    folder.names.Clear();
    folder.path = path;
    folder.stale = false;
    ++m_folderReads;
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || fstat(fd, &info) != 0) {
        if (fd >= 0) {
            close(fd);
        }
        return false;
    }
    if (static_cast<uint64_t>(info.st_dev) != folder.stamp.device ||
        static_cast<uint64_t>(info.st_ino) != folder.stamp.inode) {
        folder.stale = true; // the path was given to another folder meanwhile: answer for it this once
    } else if (kind == Kind::Watched && folder.watch < 0) {
        // Watched before it is read, so that every change the listing misses is reported.
        folder.watch = m_watch.Watch(fd);
        if (folder.watch >= 0) {
            m_watched[folder.watch] = {folder.stamp.device, folder.stamp.inode};
        }
    }
    bool read = ForEachName(fd, [&](std::string_view name) { folder.names.Add(name); });
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    // The change time follows every change of the entries and cannot be set back by utimes().
    int64_t age = (static_cast<int64_t>(now.tv_sec) - folder.stamp.changedSeconds) * kNanosecondsPerSecond +
                  (static_cast<int64_t>(now.tv_nsec) - folder.stamp.changedNanoseconds);
    // Zero nanoseconds suggest stamps without fractions of a second. On a finer file system it can
    // occur by chance and costs only some extra reads.
    bool coarse = folder.stamp.changedNanoseconds == 0;
    folder.racy = age < (coarse ? kRacyWindowCoarse : kRacyWindowFine);
    return read;
}

// Applies one kernel report to the cached names. Reports can still arrive for a watch already
// forgotten, and those are ignored.
void FolderIndex::TakeInLocked(const FolderWatch::Change& change) {
    auto watched = m_watched.find(change.watch);
    if (watched == m_watched.end()) {
        return;
    }
    auto found = m_folders.find(watched->second);
    if (change.what == FolderWatch::What::Gone || change.what == FolderWatch::What::Unmounted) {
        // The entry may have been built anew under another watch; only the one that belongs to
        // this watch is dropped.
        if (found != m_folders.end() && found->second.watch == change.watch) {
            m_folders.erase(found);
        }
        m_watched.erase(watched);
        return;
    }
    // A stale listing is read again before its next use, so there is no point in keeping it up to
    // date.
    if (found == m_folders.end() || found->second.stale) {
        return;
    }
    Folder& folder = found->second;
    switch (change.what) {
    case FolderWatch::What::Added:
        folder.names.Add(change.name);
        break;
    case FolderWatch::What::Written:
        break;
    case FolderWatch::What::MovedAway: {
        // An exchange of two names is reported as two moves that leave one of them out; the folder
        // itself says whether the name is still there.
        struct stat info {};
        if (lstat(JoinHostPath(folder.path, change.name).c_str(), &info) == 0) {
            folder.names.Add(change.name);
            break;
        }
        [[fallthrough]];
    }
    default:
        folder.names.Remove(change.name);
    }
}

// Returns the up-to-date entry for the folder, reading it if needed, or null when it cannot be
// read. The pointer is good only while the lock is held, as a later call may erase the entry.
FolderIndex::Folder* FolderIndex::CurrentLocked(const std::string& path, const Stamp& stamp, Kind kind) {
    // Reports are taken in before the look-up below because they can erase entries. When Drain
    // returns false some may be lost, so every watched folder has to be read again.
    if (!m_watch.Drain([this](const FolderWatch::Change& change) { TakeInLocked(change); })) {
        for (auto& [key, folder] : m_folders) {
            folder.stale = folder.stale || folder.watch >= 0;
        }
    }
    const Key key{stamp.device, stamp.inode};
    auto found = m_folders.find(key);
    if (found != m_folders.end() && !found->second.stale) {
        Folder& folder = found->second;
        // A watched folder is current whatever its stamp says, as its changes have just been taken
        // in. Otherwise the stamp must be equal and the listing not racy.
        bool current = folder.watch >= 0 || (folder.stamp == stamp && !folder.racy);
        if (current) {
            // The folder may have been renamed or reached by another path; TakeInLocked needs a
            // path that works now.
            if (folder.path != path) {
                folder.path = path;
            }
            return &folder;
        }
    }
    // Only a new folder can trigger the clearing: with 1024 entries held, reading one of them
    // again leaves the rest alone. Watches go too, as their numbers would lead to entries that no
    // longer exist.
    if (found == m_folders.end() && m_folders.size() >= kMaxCachedFolders) {
        m_folders.clear();
        m_watched.clear();
        m_watch.Reset();
    }
    Folder& folder = m_folders[key];
    folder.stamp = stamp;
    if (!Load(path, kind, folder)) {
        if (folder.watch >= 0) {
            m_watched.erase(folder.watch);
        }
        m_folders.erase(key);
        return nullptr;
    }
    return &folder;
}

std::optional<std::string> FolderIndex::Find(const std::string& path, std::string_view name) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    std::lock_guard lock(m_mutex);
    const Kind kind = KindLocked(path, static_cast<uint64_t>(info.st_dev));
    if (kind == Kind::IgnoresCase) {
        struct stat entry {};
        // lstat does not follow links, so a link whose target is missing is still found. The name
        // comes back as asked for, not as the folder spells it.
        if (lstat(JoinHostPath(path, name).c_str(), &entry) == 0) {
            return std::string(name);
        }
        return std::nullopt;
    }
    const Folder* folder = CurrentLocked(path, StampOf(info), kind);
    if (folder == nullptr) {
        return std::nullopt;
    }
    return folder->names.Find(name);
}

std::vector<std::string> FolderIndex::Matching(const std::string& path, std::string_view name) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return {};
    }
    std::lock_guard lock(m_mutex);
    const Kind kind = KindLocked(path, static_cast<uint64_t>(info.st_dev));
    // Time stamps could miss a very recent change, so without kernel reports the folder is listed
    // anew and the cache is left untouched.
    if (kind != Kind::Watched) {
        return NamesMatching(path, name);
    }
    const Folder* folder = CurrentLocked(path, StampOf(info), kind);
    if (folder == nullptr) {
        return {};
    }
    return folder->names.Matching(name);
}

bool FolderIndex::IgnoresCase(const std::string& folder) {
    struct stat info {};
    if (stat(folder.c_str(), &info) != 0) {
        return false;
    }
    std::lock_guard lock(m_mutex);
    return KindLocked(folder, static_cast<uint64_t>(info.st_dev)) == Kind::IgnoresCase;
}

std::vector<std::string> NamesMatching(const std::string& folder, std::string_view name) {
    std::string fold = FoldName(name);
    std::vector<std::string> names;
    ForEachName(folder, [&](std::string_view entry) {
        if (FoldName(entry) == fold) {
            names.emplace_back(entry);
        }
    });
    // readdir gives names in no set order; sorting yields the same byte order as the cached
    // groups.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace platform::host
