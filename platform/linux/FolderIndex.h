#pragma once

#include "platform/linux/FileSystemKind.h"
#include "platform/linux/FoldedNames.h"
#include "platform/linux/FolderWatch.h"
#include "platform/linux/MountTableSource.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>
#include <vector>

// Looking names up without regard to case on file systems that do regard it.
namespace platform::host {

/// The form of a name that compares equal for every mix of case: ASCII letters, and in well-formed
/// UTF-8 every letter with a simple upper-case mapping, are upper-cased; other bytes are kept.
std::string FoldName(std::string_view name);

/// Names of a folder by their folded form, cached per folder. On file systems that ignore case
/// themselves (vfat, exFAT) the system's own look-up answers instead. On local file systems, where every
/// change passes through this kernel (ext4, tmpfs, xfs, btrfs, f2fs), the kernel reports each name that
/// comes or goes (inotify) and the index takes them in, so that a folder is read once, however much it
/// changes. Elsewhere (network and FUSE file systems, or when the system gives no more watches) a folder
/// is read again when its change time or modification time moves, or when it changed within the time
/// stamps' resolution of being read.
class FolderIndex {
public:
    enum class Watching { Yes, No };

    /// `watching` No keeps to the time stamps everywhere (tests).
    explicit FolderIndex(Watching watching = Watching::Yes) : m_watching(watching == Watching::Yes) {}

    /// The entry of `folder` whose name equals `name` ignoring case: `name` itself when it is there,
    /// else the first such name in byte order; nullopt when there is none or the folder cannot be read.
    std::optional<std::string> Find(const std::string& folder, std::string_view name);

    /// Every entry of `folder` whose name equals `name` ignoring case, in byte order, as the folder is
    /// now: from the index where the kernel reports every change to it, else read afresh. Empty also when
    /// the folder cannot be read.
    std::vector<std::string> Matching(const std::string& folder, std::string_view name);

    /// FileSystemIgnoresCase, asked once per file system (again after a mount or an unmount).
    bool IgnoresCase(const std::string& folder);

    /// How many times a folder has been read (tests and benchmarks).
    uint64_t FolderReads() const { return m_folderReads; }

    /// Learns of mounts and unmounts, after which everything is asked again, from `mounts`;
    /// /proc/self/mountinfo when null. Tests give one that stays still, so that another test's mount
    /// does not count as their reads.
    void UseMountTable(std::unique_ptr<IMountTableSource> mounts);

    /// The index the path mapping uses.
    static FolderIndex& Shared();

private:
    enum class Kind { IgnoresCase, Watched, Stamped };
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;
        int64_t changedSeconds = 0;
        int64_t changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Folder {
        Stamp stamp;
        bool racy = false;  ///< read within the time stamps' resolution of its last change
        int watch = -1;     ///< the kernel reports its changes under this number
        bool stale = false; ///< reports were lost, or another folder was read: read it again
        std::string path;   ///< where it was last looked at
        FoldedNames names;
    };
    using Key = std::pair<uint64_t, uint64_t>; ///< device and inode
    struct KeyHash {
        size_t operator()(const Key& key) const { return std::hash<uint64_t>()(key.first * 31 + key.second); }
    };

    static Stamp StampOf(const struct stat& info);
    Kind KindLocked(const std::string& path, uint64_t device);
    Folder* CurrentLocked(const std::string& path, const Stamp& stamp, Kind kind);
    bool Load(const std::string& path, Kind kind, Folder& folder);
    void TakeInLocked(const FolderWatch::Change& change);

    std::mutex m_mutex;
    const bool m_watching;
    std::unordered_map<Key, Folder, KeyHash> m_folders;
    std::unordered_map<int, Key> m_watched; ///< by watch number
    FolderWatch m_watch;
    std::unordered_map<uint64_t, Kind> m_kinds; ///< by device
    std::unique_ptr<IMountTableSource> m_mounts;
    uint64_t m_folderReads = 0;
};

/// Every name in `folder` equal to `name` ignoring case, read afresh (no cache), in byte order.
std::vector<std::string> NamesMatching(const std::string& folder, std::string_view name);

} // namespace platform::host
