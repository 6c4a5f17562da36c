/*
 * Decides whether a path may be deleted by comparing it with the drive folders, mount points and
 * home folder. The constructor records these once, so a guard reflects the system as it was then
 * and should be made afresh for each operation. Problem resolves the path and looks the object up
 * by name before calling ProblemOf, while a caller that already holds the stat data can call
 * ProblemOf directly.
 */
#include "platform/linux/DeleteGuard.h"

#include "platform/Volumes.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/TargetFileSystem.h"
#include "platform/shell/UserDirs.h"

#include <algorithm>
#include <sys/stat.h>

namespace platform::host {

namespace {

bool Contains(const std::vector<std::string>& paths, std::string_view path) {
    return std::find(paths.begin(), paths.end(), path) != paths.end();
}

} // namespace

DeleteGuard::DeleteGuard() : m_home(RealPath(shell::HomeFolder())) {
    // Without a usable home folder the record stays zero, and the inode of 0 switches off the
    // identity test in ProblemOf.
    if (m_home.empty() || stat(m_home.c_str(), &m_homeInfo) != 0) {
        m_homeInfo = {};
    }
    for (const MountRecord& mount : CurrentMounts()) {
        m_mountPoints.push_back(mount.mountPoint);
    }
    for (const VolumeEntry& volume : Volumes().GetVolumes()) {
        if (!volume.hostFolder.empty()) {
            if (std::string folder = RealPath(volume.hostFolder); !folder.empty()) {
                m_driveFolders.push_back(std::move(folder));
            }
        }
    }
}

// If /a/link points to /b, "/a/link/x" becomes "/b/x", while "/a/link" itself stays as it is,
// because deleting a link concerns the link and not its target. A folder that cannot be resolved
// leaves the path unchanged.
std::string DeleteGuard::Canonical(const std::string& hostPath) {
    size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos) {
        return hostPath;
    }
    std::string folder = RealPath(slash == 0 ? "/" : hostPath.substr(0, slash));
    if (folder.empty()) {
        return hostPath;
    }
    return (folder == "/" ? folder : folder + "/") + hostPath.substr(slash + 1);
}

bool DeleteGuard::IsMountPoint(const std::string& canonicalPath) const {
    return Contains(m_mountPoints, canonicalPath);
}

std::string_view DeleteGuard::Problem(const std::string& hostPath) const {
    const std::string path = Canonical(hostPath);
    struct stat self {};
    struct stat parent {};
    // The minimum of 1 keeps the slash for an item directly below the root: "/etc" gives "/" and
    // not an empty path.
    const std::string parentPath = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
    // If either lookup fails, both records are cleared, so the device and identity tests cannot
    // match on half the data. The tests by path still apply.
    if (lstat(path.c_str(), &self) != 0 || stat(parentPath.c_str(), &parent) != 0) {
        self = {};
        parent = {};
    }
    return ProblemOf(path, self, parent);
}

std::string_view DeleteGuard::ProblemOf(const std::string& path, const struct stat& self,
                                        const struct stat& holder) const {
    if (path == "/" || Contains(m_driveFolders, path)) {
        return texts::kDriveRoot;
    }
    // A folder on another device than its holder is a mount even when the recorded table does not
    // list it, for example one mounted since.
    if (IsMountPoint(path) || (S_ISDIR(self.st_mode) && self.st_dev != holder.st_dev)) {
        return texts::kMountPoint;
    }
    // By identity too: the home folder may be reached by another path (a bind mount).
    const bool isHome = S_ISDIR(self.st_mode) && m_homeInfo.st_ino != 0 && self.st_dev == m_homeInfo.st_dev &&
                        self.st_ino == m_homeInfo.st_ino;
    if (isHome || (!m_home.empty() && path == m_home)) {
        return texts::kHomeFolder;
    }
    // The argument order asks whether the home folder lies below the path: with a home of /home/u,
    // deleting /home is refused, but /home/u/x is not.
    if (!m_home.empty() && IsStrictlyBelow(m_home, path)) {
        return texts::kHoldsHomeFolder;
    }
    for (const std::string& folder : m_driveFolders) {
        if (IsStrictlyBelow(folder, path)) {
            return texts::kHoldsDrive;
        }
    }
    for (const std::string& mountPoint : m_mountPoints) {
        if (IsStrictlyBelow(mountPoint, path)) {
            return texts::kHoldsMountPoint;
        }
    }
    return {};
}

} // namespace platform::host
