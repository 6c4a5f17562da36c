#include "platform/linux/VolumeScan.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace platform::host {

namespace {

// Kernel interfaces, memory file systems and container layers: never a drive.
const std::set<std::string, std::less<>> kPseudoTypes = {
    "autofs",     "binfmt_misc",   "bpf",       "cgroup",   "cgroup2",     "configfs",
    "debugfs",    "devpts",        "devtmpfs",  "efivarfs", "fusectl",     "hugetlbfs",
    "mqueue",     "nsfs",          "overlay",   "proc",     "pstore",      "ramfs",
    "rpc_pipefs", "securityfs",    "selinuxfs", "squashfs", "sysfs",       "tmpfs",
    "tracefs",    "nfsd",          "aufs",      "shiftfs",  "fuse.portal", "fuse.gvfsd-fuse",
    "fuse.lxcfs", "fuse.snapfuse", "devfs",     "fuse.doc", "erofs",       "zonefs",
};

const std::set<std::string, std::less<>> kNetworkTypes = {
    "nfs",       "nfs4",         "cifs",           "smb3",        "smbfs",       "ncpfs",
    "9p",        "afs",          "ceph",           "glusterfs",   "lustre",      "coda",
    "davfs",     "sshfs",        "fuse.sshfs",     "fuse.rclone", "fuse.davfs2", "fuse.glusterfs",
    "fuse.s3fs", "fuse.gcsfuse", "fuse.curlftpfs",
};

// Folders of the system itself; a fixed or network volume mounted there is reached through C: like the
// rest of it.
constexpr std::string_view kSystemFolders[] = {
    "/bin", "/boot", "/dev",  "/efi",  "/etc", "/gnu",  "/home", "/lib", "/lib32", "/lib64", "/libx32",
    "/nix", "/opt",  "/proc", "/root", "/run", "/sbin", "/snap", "/sys", "/tmp",   "/usr",   "/var",
};

bool IsBelow(std::string_view path, std::string_view folder) {
    return path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

bool IsSystemFolder(std::string_view mountPoint) {
    if (IsBelow(mountPoint, "/run/media")) {
        return false;
    }
    return std::any_of(std::begin(kSystemFolders), std::end(kSystemFolders),
                       [&](std::string_view folder) { return IsBelow(mountPoint, folder); });
}

std::string DeviceKey(DeviceNumber device) {
    return "dev:" + std::to_string(device.first) + ":" + std::to_string(device.second);
}

VolumeCandidate DeviceCandidate(const BlockDevice& device, bool ofOpticalFileSystem) {
    VolumeCandidate candidate;
    candidate.slot = device.disk;
    if (device.floppy) {
        candidate.volumeClass = VolumeClass::Floppy;
        candidate.entry.driveType = DRIVE_REMOVABLE;
        candidate.entry.floppy = true;
    } else if (device.optical || ofOpticalFileSystem) {
        candidate.volumeClass = VolumeClass::Optical;
        candidate.entry.driveType = DRIVE_CDROM;
    } else if (device.removable) {
        candidate.volumeClass = VolumeClass::Removable;
        candidate.entry.driveType = DRIVE_REMOVABLE;
    } else {
        candidate.volumeClass = VolumeClass::Fixed;
        candidate.entry.driveType = DRIVE_FIXED;
    }
    return candidate;
}

std::optional<DeviceNumber> DeviceOf(const MountRecord& mount, const ScanSources& sources) {
    if (mount.major != 0) {
        return DeviceNumber{mount.major, mount.minor};
    }
    if (sources.deviceOfSource && mount.source.rfind("/dev/", 0) == 0) {
        return sources.deviceOfSource(mount.source);
    }
    return std::nullopt;
}

std::string LabelOf(const ScanSources& sources, std::optional<DeviceNumber> device) {
    if (!device) {
        return {};
    }
    auto found = sources.labels.find(*device);
    return found == sources.labels.end() ? std::string() : found->second;
}

} // namespace

bool IsNetworkFileSystem(const std::string& fsType) {
    return kNetworkTypes.count(fsType) != 0;
}

std::vector<VolumeCandidate> ScanVolumes(const std::vector<MountRecord>& mounts, const ScanSources& sources) {
    // Of several mounts on one mount point only the last is visible. The rest go in mount point order,
    // so that of two mounts of one volume the first in that order is kept.
    std::map<std::string, const MountRecord*> visible;
    for (const auto& mount : mounts) {
        visible[mount.mountPoint] = &mount;
    }
    std::vector<const MountRecord*> ordered;
    for (const auto& [mountPoint, mount] : visible) {
        ordered.push_back(mount);
    }
    // How many times each device is mounted: a folder of it mounted a second time is a bind mount.
    std::map<DeviceNumber, int> mountCount;
    for (const auto* mount : ordered) {
        if (auto device = DeviceOf(*mount, sources)) {
            ++mountCount[*device];
        }
    }

    std::vector<VolumeCandidate> candidates;
    std::set<std::string> seenKeys;
    std::set<std::string> mountedDisks;
    for (const auto* mount : ordered) {
        auto device = DeviceOf(*mount, sources);
        if (mount->mountPoint == "/") {
            VolumeCandidate root;
            root.key = "root";
            root.volumeClass = VolumeClass::Root;
            root.entry.driveType = DRIVE_FIXED;
            root.entry.hostFolder = "/";
            root.entry.label = LabelOf(sources, device);
            candidates.insert(candidates.begin(), root);
            seenKeys.insert(root.key);
            continue;
        }
        if (kPseudoTypes.count(mount->fsType)) {
            continue;
        }
        VolumeCandidate candidate;
        if (IsNetworkFileSystem(mount->fsType)) {
            if (IsSystemFolder(mount->mountPoint)) {
                continue;
            }
            candidate.key = "net:" + mount->source + "|" + mount->root;
            candidate.volumeClass = VolumeClass::Remote;
            candidate.entry.driveType = DRIVE_REMOTE;
        } else {
            // A folder of a volume mounted again elsewhere (a bind mount) is no volume of its own.
            if (!device || (mount->root != "/" && mountCount[*device] > 1)) {
                continue;
            }
            std::optional<BlockDevice> block;
            if (sources.sysBlock) {
                block = sources.sysBlock->Describe(device->first, device->second);
            }
            bool opticalFileSystem = mount->fsType == "iso9660" || mount->fsType == "udf";
            candidate = DeviceCandidate(block.value_or(BlockDevice{}), opticalFileSystem);
            // A fixed volume in a folder of the system is part of it, reached through C:. Removable
            // media are drives wherever they are mounted: users mount sticks by hand in /home or /tmp.
            if (candidate.volumeClass == VolumeClass::Fixed && IsSystemFolder(mount->mountPoint)) {
                continue;
            }
            candidate.key = DeviceKey(*device);
            candidate.entry.label = LabelOf(sources, device);
            if (block) {
                mountedDisks.insert(block->disk);
            }
        }
        if (!seenKeys.insert(candidate.key).second) {
            continue;
        }
        candidate.entry.hostFolder = mount->mountPoint;
        candidates.push_back(std::move(candidate));
    }

    // Drives with nothing mounted still have a letter, as a card reader slot or a CD drive does.
    if (sources.sysBlock) {
        auto disks = sources.sysBlock->Disks();
        std::sort(disks.begin(), disks.end(),
                  [](const BlockDevice& a, const BlockDevice& b) { return a.disk < b.disk; });
        for (const auto& disk : disks) {
            bool slot = disk.floppy || disk.optical || (disk.removable && !disk.hasMedium);
            if (!slot || mountedDisks.count(disk.disk)) {
                continue;
            }
            VolumeCandidate candidate = DeviceCandidate(disk, false);
            candidate.key = "slot:" + disk.disk;
            candidate.entry.hasMedium = false;
            candidates.push_back(std::move(candidate));
        }
    }

    std::stable_sort(
        candidates.begin(), candidates.end(),
        [](const VolumeCandidate& a, const VolumeCandidate& b) { return a.volumeClass < b.volumeClass; });
    return candidates;
}

} // namespace platform::host
