/*
 * Works out which drive letter a host path belongs to by the volume that really holds it. The path
 * is resolved, matched against the folders of the current drives and then checked against the
 * mount table, which can overrule the match. DriveOfLocation and IsOnRemovableVolume build on this
 * through the overload that uses the cached table. That cache is shared between threads under a
 * mutex and handed out as a shared pointer to constant data.
 */
#include "platform/linux/VolumeOfPath.h"

#include "platform/Volumes.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/MountTableSource.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/TargetFileSystem.h"

#include <memory>
#include <mutex>

namespace platform::host {

namespace {

// Drops trailing slashes, because mount points are later compared for exact equality:
// /media/STICK/ becomes /media/STICK, while / stays.
std::string DriveFolder(const VolumeEntry& volume) {
    std::string folder = volume.hostFolder;
    while (folder.size() > 1 && folder.back() == '/') {
        folder.pop_back();
    }
    return folder;
}

// The drive whose folder is a mount point of the device `mount` is on.
int DriveMountedFrom(const MountRecord& mount, const std::vector<MountRecord>& mounts,
                     const std::vector<std::pair<int, std::string>>& drives) {
    for (const auto& [index, folder] : drives) {
        for (const MountRecord& other : mounts) {
            // Major and minor number together identify the device; the mount point ties it to the
            // drive's folder. The first drive that fits wins.
            if (other.mountPoint == folder && other.major == mount.major && other.minor == mount.minor) {
                return index;
            }
        }
    }
    return -1;
}

// The path with every link resolved; for a path not there (yet), its nearest folder that is, resolved,
// with the rest as written.
std::string RealPathOrNearest(const std::string& hostPath) {
    std::string head = hostPath;
    std::string tail;
    for (;;) {
        if (std::string real = RealPath(head); !real.empty()) {
            return tail.empty() ? real : JoinHostPath(real, tail);
        }
        const size_t slash = head.rfind('/');
        if (slash == std::string::npos || head == "/") {
            return hostPath;
        }
        const std::string name = head.substr(slash + 1);
        // If only /mnt exists, /mnt/new/a.txt moves a.txt and then new/a.txt into the tail, until
        // /mnt resolves and the tail is joined on again.
        tail = tail.empty() ? name : name + "/" + tail;
        // A slash at position 0 is kept, so that the root is tried as the last folder.
        head.resize(slash == 0 ? 1 : slash);
    }
}

// The mount table, read again only when the kernel says it changed: a delete asks for every item.
std::shared_ptr<const std::vector<MountRecord>> MountsNow() {
    static std::mutex mutex;
    static auto* source = new ProcMountTableSource(); // never destroyed: asked until the very end
    static auto* mounts = new std::shared_ptr<const std::vector<MountRecord>>();
    std::lock_guard lock(mutex);
    if (*mounts == nullptr || source->Changed()) {
        // An unreadable table becomes an empty one and is kept until the next change is reported.
        const std::optional<std::string> text = source->Read();
        *mounts = std::make_shared<const std::vector<MountRecord>>(text ? ParseMountInfo(*text)
                                                                        : std::vector<MountRecord>());
    }
    // Callers share ownership, so a table in use survives when another thread replaces it.
    return *mounts;
}

} // namespace

int DriveOfHostPath(const std::string& hostPath, const std::vector<MountRecord>& mounts) {
    const std::string real = RealPathOrNearest(hostPath);
    std::vector<std::pair<int, std::string>> drives;
    int best = -1;
    std::string bestFolder;
    for (const VolumeEntry& volume : Volumes().GetVolumes()) {
        if (!volume.hasMedium || volume.hostFolder.empty()) {
            continue;
        }
        const int index = volume.letter - 'A';
        std::string folder = DriveFolder(volume);
        // The longest folder wins: /media/STICK/a lies below both / and /media/STICK, and the
        // second is taken. On equal length the earlier volume stays.
        if (IsSameOrBelow(real, folder) && (best < 0 || folder.size() > bestFolder.size())) {
            best = index;
            bestFolder = folder;
        }
        drives.emplace_back(index, std::move(folder));
    }
    const MountRecord* mount = MountHoldingRealPath(mounts, real);
    // If the best folder lies at or below the mount point holding the path, the match stands. With
    // / as best folder and the path on a mount at /mnt/bind it does not, and the drive is sought
    // by device.
    if (mount != nullptr && (best < 0 || !IsSameOrBelow(bestFolder, mount->mountPoint))) {
        if (const int own = DriveMountedFrom(*mount, mounts, drives); own >= 0) {
            return own;
        }
    }
    // Without a drive for that device the match by folder remains, or -1 if there was none.
    return best;
}

int DriveOfHostPath(const std::string& hostPath) {
    // The temporary pointer lives until the call has returned, which keeps the table alive
    // meanwhile.
    return DriveOfHostPath(hostPath, *MountsNow());
}

int DriveOfLocation(std::string_view location) {
    const int letter = DriveIndexOf(location);
    if (letter < 0) {
        return -1;
    }
    const auto resolved = ResolveLocation(location);
    if (!resolved) {
        return letter;
    }
    const int drive = DriveOfHostPath(resolved->path);
    return drive >= 0 ? drive : letter;
}

bool IsOnRemovableVolume(const std::string& hostPath) {
    const int drive = DriveOfHostPath(hostPath);
    if (drive < 0) {
        return false;
    }
    const std::string root{static_cast<char>('A' + drive), ':', '\\'};
    return GetDriveTypeA(root) == DRIVE_REMOVABLE;
}

} // namespace platform::host
