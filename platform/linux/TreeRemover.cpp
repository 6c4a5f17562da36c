#include "platform/linux/TreeRemover.h"

#include "platform/linux/FileIo.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/ResolvedPath.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::host {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

uint64_t CountBelow(int fd) {
    uint64_t count = 0;
    for (const std::string& name : NamesInFolder(fd).value_or(std::vector<std::string>())) {
        ++count;
        struct stat info {};
        if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(info.st_mode)) {
            int child = openat(fd, name.c_str(), kFolderFlags);
            if (child >= 0) {
                count += CountBelow(child);
                close(child);
            }
        }
    }
    return count;
}

} // namespace

uint64_t TreeRemover::CountItems(const std::string& hostPath) {
    int fd = open(hostPath.c_str(), kFolderFlags);
    if (fd < 0) {
        return 1;
    }
    uint64_t count = 1 + CountBelow(fd);
    close(fd);
    return count;
}

bool TreeRemover::Remove(const std::string& hostPath, bool countItems, EntryResult& result) {
    m_countItems = countItems;
    const size_t slash = hostPath.rfind('/');
    const std::string folder = slash == 0 ? "/" : hostPath.substr(0, slash);
    UniqueFd fd;
    struct stat info {};
    while (!(fd = UniqueFd(FileIo().Open(folder, kFolderFlags & ~O_NOFOLLOW, 0))) ||
           fstat(fd.Get(), &info) != 0) {
        if (!m_context.RetryAfter(texts::DeleteError(hostPath.substr(slash + 1), texts::ReasonOf(errno)),
                                  result)) {
            return false;
        }
    }
    struct stat self {};
    const std::string name = hostPath.substr(slash + 1);
    dev_t device =
        fstatat(fd.Get(), name.c_str(), &self, AT_SYMLINK_NOFOLLOW) == 0 ? self.st_dev : info.st_dev;
    return RemoveAt(fd.Get(), name, DeleteGuard::Canonical(hostPath), device, result);
}

bool TreeRemover::RemoveAt(int folderFd, const std::string& name, const std::string& path, dev_t device,
                           EntryResult& result) {
    for (;;) {
        struct stat info {};
        int error = 0;
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            error = errno;
            if (error == ENOENT) {
                return true; // gone already
            }
        } else if (S_ISDIR(info.st_mode)) {
            if (info.st_dev != device || m_guard.IsMountPoint(path)) {
                m_context.Refuse(texts::DeleteError(name, texts::kMountPoint), result);
                return false;
            }
            UniqueFd fd(FileIo().OpenAt(folderFd, name.c_str(), kFolderFlags));
            if (!fd) {
                error = errno;
            } else if (!RemoveChildren(fd.Get(), path, device, result)) {
                return false;
            }
        }
        if (error == 0) {
            int flags = S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0;
            if (FileIo().UnlinkAt(folderFd, name.c_str(), flags) == 0) {
                if (m_countItems) {
                    m_context.Advance(name, 1);
                }
                return true;
            }
            error = errno;
        }
        if (!m_context.RetryAfter(texts::DeleteError(name, texts::ReasonOf(error)), result)) {
            return false;
        }
    }
}

bool TreeRemover::RemoveChildren(int fd, const std::string& path, dev_t device, EntryResult& result) {
    std::optional<std::vector<std::string>> names;
    while (!(names = NamesInFolder(fd))) {
        if (!m_context.RetryAfter(
                texts::DeleteError(path.substr(path.rfind('/') + 1), texts::ReasonOf(errno)), result)) {
            return false;
        }
    }
    bool all = true;
    for (const std::string& name : *names) {
        if (m_context.Cancelled()) {
            result.Note(EntryOutcome::Cancelled, {});
            return false;
        }
        all = RemoveAt(fd, name, JoinHostPath(path, name), device, result) && all;
    }
    return all;
}

} // namespace platform::host
