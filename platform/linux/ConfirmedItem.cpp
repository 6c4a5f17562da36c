/*
 * Records which file a host path names and later finds out whether the path still leads to it.
 * ConfirmItem stores the device and inode numbers of the folder and of the item; ReachItem walks
 * the stored path again from "/", one folder at a time and without following links, and compares
 * both. When it succeeds, the caller holds an open descriptor of the folder and the item's last
 * name, and can work relative to that folder without another walk.
 */
#include "platform/linux/ConfirmedItem.h"

#include "platform/linux/HostPaths.h"
#include "platform/linux/ResolvedPath.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>

namespace platform::host {

namespace {

// O_PATH needs no right to read a folder, only to pass through it, as the kernel's own walk does.
constexpr int kWalkFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

ItemIdentity IdentityOf(const struct stat& info) {
    return {info.st_dev, info.st_ino};
}

} // namespace

std::optional<ConfirmedItem> ConfirmItem(const std::string& hostPath, bool hold) {
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash + 1 == hostPath.size()) {
        errno = EINVAL;
        return std::nullopt;
    }
    // Only the folder goes through RealPath; the last name is kept as given, so a link is
    // confirmed as the link itself and not as its target.
    const std::string folder = RealPath(slash == 0 ? "/" : hostPath.substr(0, slash));
    if (folder.empty()) {
        return std::nullopt;
    }
    ConfirmedItem item;
    item.path = JoinHostPath(folder, std::string_view(hostPath).substr(slash + 1));
    struct stat folderInfo {};
    struct stat self {};
    if (stat(folder.c_str(), &folderInfo) != 0) {
        return std::nullopt;
    }
    if (hold) {
        item.held = UniqueFd(FileIo().Open(item.path, O_PATH | O_NOFOLLOW | O_CLOEXEC, 0));
    }
    // Read from the held descriptor when there is one, so that the identity belongs to the very
    // object held even if the name has changed hands since the open.
    if ((item.held ? fstat(item.held.Get(), &self) : lstat(item.path.c_str(), &self)) != 0) {
        return std::nullopt;
    }
    item.folder = IdentityOf(folderInfo);
    item.self = IdentityOf(self);
    return item;
}

ReachedItem ReachItem(const ConfirmedItem& item) {
    ReachedItem reached;
    const size_t slash = item.path.rfind('/');
    if (item.path.empty() || item.path.front() != '/' || slash + 1 == item.path.size()) {
        reached.error = EINVAL;
        return reached;
    }
    reached.name = item.path.substr(slash + 1);
    reached.folder = UniqueFd(FileIo().Open("/", kWalkFlags, 0));
    if (!reached.folder) {
        reached.error = errno;
        return reached;
    }
    // The folder part without its outer slashes: for "/a/b/c" slash is 4 and rest is "a/b"; for
    // "/c" rest is empty and the root is the folder.
    std::string_view rest = std::string_view(item.path).substr(1, slash == 0 ? 0 : slash - 1);
    while (!rest.empty()) {
        const size_t end = rest.find('/');
        const std::string name(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (name.empty()) {
            continue;
        }
        // Opened relative to the folder already held, so renaming a folder that was passed cannot
        // redirect the walk.
        UniqueFd next(FileIo().OpenAt(reached.folder.Get(), name.c_str(), kWalkFlags));
        if (!next) {
            reached.error = errno;
            // A link, a file or nothing where a folder was: the path no longer leads to the item.
            if (reached.error == ELOOP || reached.error == ENOTDIR || reached.error == ENOENT) {
                reached.outcome = ReachOutcome::Elsewhere;
            }
            return reached;
        }
        reached.folder = std::move(next);
    }
    if (fstat(reached.folder.Get(), &reached.folderInfo) != 0) {
        reached.error = errno;
        return reached;
    }
    // Names that all opened prove little, since another folder may now stand at the same path.
    if (!item.folder.Matches(reached.folderInfo)) {
        reached.outcome = ReachOutcome::Elsewhere;
        return reached;
    }
    if (fstatat(reached.folder.Get(), reached.name.c_str(), &reached.self, AT_SYMLINK_NOFOLLOW) != 0) {
        reached.error = errno;
        // The folder is known to be the confirmed one here, so ENOENT means that the item's name
        // has left it.
        reached.outcome = reached.error == ENOENT ? ReachOutcome::Gone : ReachOutcome::Failed;
        return reached;
    }
    reached.outcome = item.self.Matches(reached.self) ? ReachOutcome::Reached : ReachOutcome::Elsewhere;
    return reached;
}

} // namespace platform::host
