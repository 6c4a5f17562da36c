/*
 * Gathers facts about items on the host: the size and time of one item, the totals of a folder
 * tree, and the file system name of a volume. CountFolder keeps a list of folders still to read;
 * CountEntries reads one of them, adds to the shared totals and puts the folders it finds back on
 * that list. The stop flag is only read here, so another thread can end a long count, which then
 * returns what it has with `complete` cleared.
 */
#include "platform/ItemFacts.h"

#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/linux/TargetFileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {
namespace {

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};
using DirPtr = std::unique_ptr<DIR, DirCloser>;

// Reads one folder into the totals; the folders below on the same file system go onto `pending`.
// False when the folder cannot be read (it is still counted by its parent).
bool CountEntries(const std::string& path, dev_t device, FolderTotals& totals,
                  std::vector<std::string>& pending, const std::atomic<bool>& stop) {
    // Only the folder named is opened: a link put in its place meanwhile is not followed.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    DirPtr dir(fdopendir(fd));
    if (!dir) {
        // fdopendir takes over the descriptor only when it succeeds, and from then on DirCloser
        // closes it. On failure it is still ours to close.
        close(fd);
        return false;
    }
    while (const dirent* entry = readdir(dir.get())) {
        // Asked for every entry, so that one huge folder cannot delay the stop. What was counted
        // so far stays in the totals.
        if (stop.load(std::memory_order_relaxed)) {
            return false;
        }
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        struct stat info {};
        if (fstatat(dirfd(dir.get()), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            totals.complete = false; // gone meanwhile, or not to be looked at
            continue;
        }
        // The link itself was looked at, not its target, so a link to a folder counts as a file
        // and cannot lead the walk in a circle.
        if (S_ISDIR(info.st_mode)) {
            ++totals.folders;
            // A folder where another file system is mounted is counted as one folder, but what
            // lies in it is not.
            if (info.st_dev == device) {
                pending.push_back(path + '/' + entry->d_name);
            }
        } else {
            ++totals.files;
            // The length of the file, not the space it takes on disk; a sparse file counts in
            // full.
            totals.bytes += static_cast<uint64_t>(info.st_size);
        }
    }
    return true;
}

bool IsOneOf(std::string_view value, std::initializer_list<std::string_view> choices) {
    for (const std::string_view choice : choices) {
        if (value == choice) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<FileFacts> GetFileFacts(std::string_view location) {
    const std::optional<std::string> path = ToHostPath(location);
    struct stat info {};
    // stat follows a link to its target; lstat steps in for a link whose target is gone, so the
    // link still has facts of its own.
    if (!path || (stat(path->c_str(), &info) != 0 && lstat(path->c_str(), &info) != 0)) {
        return std::nullopt;
    }
    FileFacts facts;
    facts.folder = S_ISDIR(info.st_mode);
    facts.size = facts.folder ? 0 : static_cast<uint64_t>(info.st_size);
    facts.modified = static_cast<int64_t>(info.st_mtim.tv_sec);
    return facts;
}

FolderTotals CountFolder(std::string_view location, const std::atomic<bool>& stop,
                         const std::function<void(const FolderTotals&)>& progress) {
    FolderTotals totals;
    const std::optional<std::string> root = ToHostPath(location);
    struct stat info {};
    // The device found here bounds the whole walk. The root itself is not counted in `folders`,
    // only what lies below it.
    if (!root || stat(root->c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        totals.complete = false;
        return totals;
    }
    // Depth first, by path: a deep tree holds no descriptor per level.
    std::vector<std::string> pending{*root};
    while (!pending.empty()) {
        if (stop.load(std::memory_order_relaxed)) {
            totals.complete = false;
            break;
        }
        // Taken out of the list before the call, since CountEntries pushes onto the same vector
        // and may move its elements.
        const std::string path = std::move(pending.back());
        pending.pop_back();
        // A folder that cannot be read only marks the totals incomplete; the walk goes on with the
        // others.
        if (!CountEntries(path, info.st_dev, totals, pending, stop)) {
            totals.complete = false;
        }
        if (progress) {
            progress(totals);
        }
    }
    return totals;
}

std::string GetVolumeFileSystem(std::string_view root) {
    const int index = DriveIndexOf(root);
    const std::optional<VolumeEntry> volume = index >= 0 ? Volumes().GetVolume(index) : std::nullopt;
    if (!volume || !volume->hasMedium || volume->hostFolder.empty()) {
        return {};
    }
    const std::vector<host::MountRecord> mounts = host::CurrentMounts();
    // A FAT stick mounted through FUSE or as "fuseblk" names no FAT type of its own.
    switch (host::FactsOfFolder(volume->hostFolder, mounts).fat) {
    case host::FatKind::Fat:
        return "FAT";
    case host::FatKind::ExFat:
        return "exFAT";
    case host::FatKind::None:
        break;
    }
    const host::MountRecord* mount = host::MountHolding(mounts, volume->hostFolder);
    return mount != nullptr ? FileSystemDisplayName(mount->fsType) : std::string();
}

std::string FileSystemDisplayName(std::string_view mountType) {
    if (IsOneOf(mountType, {"vfat", "msdos", "fat", "fuse.fusefat"})) {
        return "FAT";
    }
    if (IsOneOf(mountType, {"exfat", "fuse.exfat"})) {
        return "exFAT";
    }
    if (IsOneOf(mountType, {"ntfs", "ntfs3", "fuse.ntfs-3g"})) {
        return "NTFS";
    }
    if (mountType == "iso9660") {
        return "CDFS";
    }
    if (mountType == "udf") {
        return "UDF";
    }
    constexpr std::string_view kFuse = "fuse.";
    // "fuse.sshfs" becomes "sshfs", while a bare "fuse." is returned whole rather than as an empty
    // name. The FUSE forms of FAT, exFAT and NTFS must be tested before this.
    if (mountType.substr(0, kFuse.size()) == kFuse && mountType.size() > kFuse.size()) {
        return std::string(mountType.substr(kFuse.size()));
    }
    return std::string(mountType);
}

} // namespace platform
