/*
 * Deletes a confirmed item and, depth first, what lies below it. Remove has Reach find the item
 * again and the guard judge it, then calls RemoveAt, which empties a folder through RemoveChildren
 * before unlinking it; these two call each other down the tree. Entries are addressed by name in
 * their parent's open descriptor, while the path carried along serves mount point checks and
 * messages. The device of the confirmed item is passed down unchanged as the limit of the walk. A
 * false result travels upwards, so a folder that still holds something is not unlinked.
 */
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

// Counts entries at every depth without following links. A folder that cannot be opened or listed
// counts as one item with nothing below it. One descriptor stays open per level during the
// descent.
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

uint64_t TreeRemover::CountItems(const ConfirmedItem& item) {
    int fd = open(item.path.c_str(), kFolderFlags);
    if (fd < 0) {
        // A file or a link fails to open with these flags and counts as one item, as does a path
        // that cannot be opened for another reason.
        return 1;
    }
    // The one is the folder itself: with two files and a subfolder holding one file, CountBelow
    // gives 4 and the result is 5.
    uint64_t count = 1 + CountBelow(fd);
    close(fd);
    return count;
}

// Only a Failed outcome leads to a retry, which reaches the item from the start again; the other
// outcomes are final.
std::optional<ReachedItem> TreeRemover::Reach(const ConfirmedItem& item, EntryResult& result, bool* gone) {
    *gone = false;
    for (;;) {
        ReachedItem reached = ReachItem(item);
        const std::string name = item.path.substr(item.path.rfind('/') + 1);
        switch (reached.outcome) {
        case ReachOutcome::Reached:
            if (std::string_view problem = m_guard.ProblemOf(item.path, reached.self, reached.folderInfo);
                !problem.empty()) {
                m_context.Refuse(texts::DeleteError(name, problem), result);
                return std::nullopt;
            }
            return reached;
        case ReachOutcome::Gone:
            *gone = true;
            return std::nullopt;
        case ReachOutcome::Elsewhere:
            m_context.Refuse(texts::DeleteError(name, texts::kLeadsElsewhere), result);
            return std::nullopt;
        case ReachOutcome::Failed:
            break;
        }
        if (!m_context.RetryAfter(texts::DeleteError(name, texts::ReasonOf(reached.error)), result)) {
            return std::nullopt;
        }
    }
}

bool TreeRemover::Remove(const ConfirmedItem& item, bool countItems, EntryResult& result) {
    m_countItems = countItems;
    bool gone = false;
    std::optional<ReachedItem> reached = Reach(item, result, &gone);
    if (!reached) {
        // Reach returns nothing both for a vanished item and for one left alone; `gone` tells them
        // apart, and a vanished item counts as deleted.
        return gone; // gone already
    }
    return RemoveAt(reached->folder.Get(), reached->name, item.path, reached->self.st_dev, &item.self,
                    result);
}

// Every retry starts again with a fresh look at the entry, so the identity and device checks are
// repeated before anything is removed.
bool TreeRemover::RemoveAt(int folderFd, const std::string& name, const std::string& path, dev_t device,
                           const ItemIdentity* expected, EntryResult& result) {
    for (;;) {
        struct stat info {};
        int error = 0;
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            error = errno;
            if (error == ENOENT) {
                return true; // gone already
            }
        } else if (expected != nullptr && !expected->Matches(info)) {
            m_context.Refuse(texts::DeleteError(name, texts::kLeadsElsewhere), result);
            return false;
        } else if (S_ISDIR(info.st_mode)) {
            // A different device number shows another file system. A bind mount from the same file
            // system has the same number, so the path is also looked up as a mount point.
            if (info.st_dev != device || m_guard.IsMountPoint(path)) {
                m_context.Refuse(texts::DeleteError(name, texts::kMountPoint), result);
                return false;
            }
            // The name may lead to another object between the look above and this open, so the
            // descriptor itself is checked before anything is deleted through it.
            UniqueFd fd(FileIo().OpenAt(folderFd, name.c_str(), kFolderFlags));
            struct stat opened {};
            if (!fd || fstat(fd.Get(), &opened) != 0) {
                error = errno;
            } else if (expected != nullptr ? !expected->Matches(opened) : opened.st_dev != device) {
                // Swapped since it was looked at: what was opened is not what was checked.
                m_context.Refuse(texts::DeleteError(name, expected != nullptr ? texts::kLeadsElsewhere
                                                                              : texts::kMountPoint),
                                 result);
                return false;
            } else if (!RemoveChildren(fd.Get(), path, device, result)) {
                // No retry is offered here: whatever failed below has already been put to the
                // context or noted in `result`.
                return false;
            }
        }
        if (error == 0) {
            // The flag has to match the kind: unlinkat refuses a folder without AT_REMOVEDIR and
            // anything else with it. A folder that gained an entry since it was listed fails with
            // ENOTEMPTY, and a retry empties it again.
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

// The names are collected in full before the first deletion, so removing entries does not disturb
// the listing.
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
        // RemoveAt stands before `all` on purpose: the other way round, && would skip the
        // remaining entries after the first failure. Children have no confirmed identity, hence
        // nullptr, and are held to the device instead.
        all = RemoveAt(fd, name, JoinHostPath(path, name), device, nullptr, result) && all;
    }
    return all;
}

} // namespace platform::host
