#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// What an item's properties show beyond what a listing reads: sizes, times, the whole of a folder, a
// drive's file system. Each may take long on a slow or large medium; callers ask from a worker thread.
namespace platform {

struct FileFacts {
    bool folder = false;
    uint64_t size = 0;    ///< bytes of a file; 0 for a folder
    int64_t modified = 0; ///< the last change of the contents, in seconds since 1970-01-01 UTC
};

/// The facts of the item at a location, a link taken as what it points to (as FindFirstFileA finds
/// it; a dangling link as itself); nullopt when nothing is there.
std::optional<FileFacts> GetFileFacts(std::string_view location);

/// What a folder holds, everything below it counted.
struct FolderTotals {
    uint64_t bytes = 0; ///< of the files, each link counted as the link
    uint64_t files = 0;
    uint64_t folders = 0;
    bool complete = true; ///< false when a folder below could not be read or the count was stopped
};

/// Counts everything below a folder location. Links are counted, never followed, and folders of
/// another file system (a mount point below) are counted but not entered. `progress` is called with the
/// totals so far after each folder read; once `stop` is set the count ends at the next entry, with
/// `complete` false. A location that is no folder gives empty totals, not complete.
FolderTotals CountFolder(std::string_view location, const std::atomic<bool>& stop,
                         const std::function<void(const FolderTotals&)>& progress = {});

/// The file system on a drive as users know it ("FAT", "exFAT", "NTFS", "ext4", ...); empty when the
/// drive is not in use or not ready.
std::string GetVolumeFileSystem(std::string_view root);

/// The name users know a file system type by, from its type in the mount table: "FAT" for vfat and
/// FUSE FAT mounts, "exFAT", "NTFS", "CDFS" for iso9660, others as they are.
std::string FileSystemDisplayName(std::string_view mountType);

} // namespace platform
