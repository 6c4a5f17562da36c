#include "platform/linux/TemporaryFiles.h"

#include "platform/linux/CopyNames.h"
#include "platform/linux/FileIo.h"
#include "platform/linux/HostPaths.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <mutex>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::host {

namespace {

std::mutex g_mutex;

std::set<std::string>& InUse() {
    static auto* paths = new std::set<std::string>(); // never destroyed: read until the very end
    return *paths;
}

// True when a process of that number may exist here (it does, or it is another user's).
bool ProcessMayExist(long pid) {
    return pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH;
}

void RemoveIfStale(int folderFd, const std::string& name) {
    const std::optional<long> pid = ProcessOfTemporaryName(name);
    if (!pid || ProcessMayExist(*pid)) {
        return;
    }
    UniqueFd fd(
        FileIo().OpenAt(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat opened {};
    if (!fd || fstat(fd.Get(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) {
        return;
    }
    // Removed by name: only while the name still leads to the file whose lock this holds.
    struct stat named {};
    if (fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
        FileIo().UnlinkAt(folderFd, name.c_str(), 0);
    }
}

} // namespace

void NoteTemporaryFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    InUse().insert(path);
}

void ForgetTemporaryFile(const std::string& path) {
    std::lock_guard lock(g_mutex);
    InUse().erase(path);
}

void RemoveTemporaryFilesInUse() {
    std::lock_guard lock(g_mutex);
    for (const std::string& path : InUse()) {
        unlink(path.c_str());
    }
    InUse().clear();
}

void RemoveStaleTemporaryFiles(const std::string& folder) {
    UniqueFd folderFd(FileIo().Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
    if (!folderFd) {
        return;
    }
    const auto names = NamesInFolder(folderFd.Get());
    if (!names) {
        return;
    }
    for (const std::string& name : *names) {
        if (IsTemporaryName(name)) {
            RemoveIfStale(folderFd.Get(), name);
        }
    }
}

} // namespace platform::host
