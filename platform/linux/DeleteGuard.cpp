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
    for (const MountRecord& mount : CurrentMounts()) {
        m_mountPoints.push_back(mount.mountPoint);
    }
    for (int index = 0; index < 26; ++index) {
        auto volume = Volumes().GetVolume(index);
        if (volume && !volume->hostFolder.empty()) {
            if (std::string folder = RealPath(volume->hostFolder); !folder.empty()) {
                m_driveFolders.push_back(std::move(folder));
            }
        }
    }
}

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
    if (path == "/" || Contains(m_driveFolders, path)) {
        return texts::kDriveRoot;
    }
    struct stat self {};
    struct stat parent {};
    const std::string parentPath = path.substr(0, std::max<size_t>(path.rfind('/'), 1));
    if (IsMountPoint(path) || (lstat(path.c_str(), &self) == 0 && S_ISDIR(self.st_mode) &&
                               stat(parentPath.c_str(), &parent) == 0 && self.st_dev != parent.st_dev)) {
        return texts::kMountPoint;
    }
    if (!m_home.empty() && path == m_home) {
        return texts::kHomeFolder;
    }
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
