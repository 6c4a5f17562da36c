/*
 * Deletes the sources of a move between file systems, but only what still looks as it did when it
 * was copied. The copy step fills a table of fingerprints keyed by scan path; removal then walks
 * each source tree from its top and checks every item against that table just before unlinking it.
 * RemoveAt and RemoveChildren call each other, going down by folder descriptor while the scan path
 * is extended alongside as the key. The table must therefore be filled before removal starts.
 */
#include "platform/linux/MovedSources.h"

#include "platform/linux/FileIo.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/TreeRemover.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace platform::host {

namespace {

// With O_NOFOLLOW and O_DIRECTORY the open fails if the name has become a link or a file since it
// was looked at, so the walk cannot be led out of the tree.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

} // namespace

void CopiedSources::Note(const std::string& scanPath, const struct stat& info) {
    // Only the type bits of the mode are kept, so a change of permissions alone does not count as
    // a change.
    m_copied[scanPath] = {static_cast<mode_t>(info.st_mode & S_IFMT), info.st_size, info.st_mtim};
}

bool CopiedSources::Unchanged(const std::string& scanPath, const struct stat& now) const {
    const auto found = m_copied.find(scanPath);
    if (found == m_copied.end() || found->second.kind != (now.st_mode & S_IFMT)) {
        return false;
    }
    // A folder changes as its contents go; what it held is judged item by item.
    if (S_ISDIR(now.st_mode)) {
        // Unlinking a child alters the folder's own modification time, so comparing it would keep
        // every folder that was just emptied.
        return true;
    }
    const Fingerprint& copied = found->second;
    return copied.size == now.st_size && copied.modified.tv_sec == now.st_mtim.tv_sec &&
           copied.modified.tv_nsec == now.st_mtim.tv_nsec;
}

bool MovedSourceRemover::Remove(const ConfirmedItem& item, const std::string& scanPath, EntryResult& result) {
    TreeRemover reach(m_context, m_guard);
    bool gone = false;
    std::optional<ReachedItem> reached = reach.Reach(item, result, &gone);
    if (!reached) {
        // Without a reached item there is nothing to walk, and the flag set by Reach is the whole
        // answer.
        return gone;
    }
    return RemoveAt(reached->folder.Get(), reached->name, scanPath, reached->self.st_dev, result);
}

void MovedSourceRemover::Keep(const std::string& name, EntryResult& result) {
    result.Note(EntryOutcome::Failed, m_context.ItemError(name, texts::kChangedDuringMove));
}

bool MovedSourceRemover::RemoveAt(int folderFd, const std::string& name, const std::string& scanPath,
                                  dev_t device, EntryResult& result) {
    for (;;) {
        struct stat info {};
        if (fstatat(folderFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT) {
                // Already gone is what was wanted, so it counts as removed. Other errors fall
                // through to the retry below.
                return true;
            }
        } else if (!m_copied.Unchanged(scanPath, info)) {
            Keep(name, result);
            return false;
        } else if (S_ISDIR(info.st_mode) &&
                   (info.st_dev != device || m_guard.IsMountPoint(DeleteGuard::Canonical(scanPath)))) {
            // The device number alone misses a bind mount from the same file system, hence the
            // second test by path.
            m_context.Refuse(texts::DeleteError(name, texts::kMountPoint), result);
            return false;
        } else if (S_ISDIR(info.st_mode) && !RemoveChildren(folderFd, name, scanPath, device, result)) {
            // Whatever stayed below has already noted its reason in the result, so the folder is
            // left without another message.
            return false;
        } else if (FileIo().UnlinkAt(folderFd, name.c_str(), S_ISDIR(info.st_mode) ? AT_REMOVEDIR : 0) == 0) {
            return true;
        } else if (errno == ENOTEMPTY || errno == EEXIST) {
            Keep(name, result); // something came into the folder meanwhile
            return false;
        }
        if (!m_context.RetryAfter(texts::DeleteError(name, texts::ReasonOf(errno)), result)) {
            return false;
        }
    }
}

bool MovedSourceRemover::RemoveChildren(int folderFd, const std::string& name, const std::string& scanPath,
                                        dev_t device, EntryResult& result) {
    UniqueFd fd(FileIo().OpenAt(folderFd, name.c_str(), kFolderFlags));
    struct stat opened {};
    std::optional<std::vector<std::string>> children;
    while (!fd || fstat(fd.Get(), &opened) != 0 || !(children = NamesInFolder(fd.Get()))) {
        if (!m_context.RetryAfter(texts::DeleteError(name, texts::ReasonOf(errno)), result)) {
            return false;
        }
        fd = UniqueFd(FileIo().OpenAt(folderFd, name.c_str(), kFolderFlags));
    }
    // Checked again on the opened descriptor, because a mount may have covered the name after
    // RemoveAt looked at it.
    if (opened.st_dev != device) {
        m_context.Refuse(texts::DeleteError(name, texts::kMountPoint), result);
        return false;
    }
    bool all = true;
    for (const std::string& child : *children) {
        if (m_context.Cancelled()) {
            result.Note(EntryOutcome::Cancelled, {});
            return false;
        }
        // The call stands before `&& all` so that siblings are still removed after one child had
        // to stay.
        all = RemoveAt(fd.Get(), child, JoinHostPath(scanPath, child), device, result) && all;
    }
    return all;
}

} // namespace platform::host
