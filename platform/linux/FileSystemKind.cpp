/*
 * Classifies file systems by the type number statfs reports, with the mount table as a second
 * source for FUSE. A folder that cannot be examined counts as regarding case.
 */
#include "platform/linux/FileSystemKind.h"

#include "platform/linux/TargetFileSystem.h"

#include <linux/magic.h>
#include <sys/statfs.h>

namespace platform::host {

bool FileSystemIgnoresCase(const std::string& folder) {
    struct statfs info {};
    if (statfs(folder.c_str(), &info) != 0) {
        return false;
    }
    return FileSystemTypeIgnoresCase(static_cast<long>(info.f_type), folder);
}

bool FileSystemTypeIgnoresCase(long type, const std::string& folder) {
    if (type == MSDOS_SUPER_MAGIC || type == EXFAT_SUPER_MAGIC) {
        return true;
    }
    // FAT through FUSE (fusefat, exfat-fuse) is known only by the mount table.
    return type == FUSE_SUPER_MAGIC && FactsOfFolder(folder, CurrentMounts()).fat != FatKind::None;
}

// A type not listed gets false, the cautious answer: FolderIndex then relies on time stamps
// instead of waiting for reports that may not come.
bool FileSystemReportsEveryChange(long type) {
    switch (type) {
    case EXT4_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case F2FS_SUPER_MAGIC:
    case RAMFS_MAGIC:
        return true;
    default:
        return false;
    }
}

} // namespace platform::host
