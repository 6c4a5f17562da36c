/*
 * Watches one folder and the folders above it on the same file system, and merges what the watches
 * report into a single pending set. Follow places the watches and records the folder's device and
 * inode; TakeNotices drains the queue into the set, and TakeChanges hands the set over. Follow
 * begins with Stop, which discards the set, so changes must be taken before another folder is
 * followed.
 */
#include "browser/FolderChanges.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using platform::host::FolderWatch;

// The folder at a path and its identity; -1 when it cannot be opened as a folder.
int OpenFolder(const std::string& path, struct stat& info) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && fstat(fd, &info) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

std::string ParentOf(const std::string& path) {
    // "/media/stick" gives "/media"; "/media" has its only slash at 0 and gives "/", which ends
    // the climb in Follow.
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : path.substr(0, slash);
}

} // namespace

bool FolderChanges::Follow(const std::string& hostFolder) {
    Stop();
    struct stat info {};
    const int fd = OpenFolder(hostFolder, info);
    if (fd < 0) {
        return false;
    }
    m_folderWatch = m_watch.Watch(fd, FolderWatch::Interest::Contents);
    close(fd);
    if (m_folderWatch < 0) {
        return false;
    }
    m_hostFolder = hostFolder;
    m_device = static_cast<uint64_t>(info.st_dev);
    m_inode = static_cast<uint64_t>(info.st_ino);
    // A folder above that is renamed takes the folder on show away from its path without a word to the
    // folder's own watch. Above the file system's root nothing moves it: the unmount is reported.
    for (std::string path = hostFolder; path != "/";) {
        path = ParentOf(path);
        struct stat above {};
        const int aboveFd = OpenFolder(path, above);
        // The climb ends here but Follow still succeeds: the folder itself is watched, only moves
        // higher up go unnoticed.
        if (aboveFd < 0) {
            break;
        }
        const bool sameFileSystem = above.st_dev == info.st_dev;
        const int watch = sameFileSystem ? m_watch.Watch(aboveFd, FolderWatch::Interest::Self) : -1;
        close(aboveFd);
        if (watch < 0) {
            break;
        }
        m_aboveWatches.push_back(watch);
    }
    return true;
}

void FolderChanges::Stop() {
    m_watch.Unwatch(m_folderWatch);
    for (const int watch : m_aboveWatches) {
        m_watch.Unwatch(watch);
    }
    m_folderWatch = -1;
    m_aboveWatches.clear();
    m_hostFolder.clear();
    m_pending = {};
}

bool FolderChanges::TakeNotices() {
    bool changed = false;
    const bool complete = m_watch.Drain([&](const FolderWatch::Change& change) {
        // With nothing followed m_folderWatch is -1, which must not match a notice.
        const bool ofFolder = change.watch == m_folderWatch && m_folderWatch >= 0;
        const bool ofAbove = !ofFolder && std::find(m_aboveWatches.begin(), m_aboveWatches.end(),
                                                    change.watch) != m_aboveWatches.end();
        if (!ofFolder && !ofAbove) {
            return; // a watch ended before
        }
        switch (change.what) {
        case FolderWatch::What::Unmounted:
            m_pending.loss = FolderLoss::Unmounted;
            break;
        case FolderWatch::What::Gone:
            // Unmounted wins in either order: it overwrites Gone, and a later Gone leaves it
            // standing.
            if (m_pending.loss == FolderLoss::None) {
                m_pending.loss = FolderLoss::Gone;
            }
            break;
        default:
            if (!ofFolder) {
                // Returns before changed is set, as other notices from a folder above don't
                // concern the one on show.
                return;
            }
            m_pending.names.emplace(change.name);
        }
        changed = true;
    });
    // With notices lost, the names gathered may be incomplete, so the whole folder counts as
    // changed.
    if (!complete && !m_hostFolder.empty()) {
        m_pending.all = true;
        changed = true;
    }
    return changed;
}

FolderChangeSet FolderChanges::TakeChanges() {
    return std::exchange(m_pending, {});
}

bool FolderChanges::StillThere() const {
    struct stat info {};
    // An inode number is unique only within its file system, so the device is compared too;
    // another folder now at the same path gives false.
    return !m_hostFolder.empty() && stat(m_hostFolder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           static_cast<uint64_t>(info.st_dev) == m_device && static_cast<uint64_t>(info.st_ino) == m_inode;
}
