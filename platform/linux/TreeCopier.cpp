/*
 * Copies one planned entry and, for a folder, walks down through everything it holds. CopyEntry
 * picks the route by the planned kind; CopyFolder opens the source, makes the destination and
 * passes the open descriptor to CopyChildren, which looks at each child afresh and calls the file
 * copier, CopyFolder or CopySymlink. Children are reached by name relative to their parent's
 * descriptor, while the joined path beside it serves exclusions and records. Return values carry
 * the name given at the destination; problems travel through the shared context and EntryResult.
 * RecordInto has to be called before CopyEntry for the copied sources to be noted.
 */
#include "platform/linux/TreeCopier.h"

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

// With these flags a link or a non-folder standing where a folder was expected fails to open with
// ELOOP or ENOTDIR, the two errors CopyFolder takes as the sign to look again.
constexpr int kReadFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Reads a link's target relative to an open folder, growing the buffer until the whole target
// fits.
std::optional<std::string> ReadLinkAt(int folderFd, const std::string& name) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t n = readlinkat(folderFd, name.c_str(), target.data(), target.size());
        if (n < 0) {
            return std::nullopt;
        }
        // readlinkat cuts a long target short without an error, so a completely filled buffer may
        // hold only part of it. A target of 255 bytes is accepted at once; one of 256 fills the
        // buffer and is read again with 512.
        if (static_cast<size_t>(n) < target.size()) {
            target.resize(static_cast<size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

// Sets access and modification time, in the order utimensat expects. A failure is ignored, so a
// copy does not fail over its times. `flags` decides whether a link at `path` is followed or is
// itself stamped.
void KeepTimes(const std::string& path, const struct stat& info, int flags) {
    const timespec times[2] = {info.st_atim, info.st_mtim};
    (void)utimensat(AT_FDCWD, path.c_str(), times, flags);
}

} // namespace

std::optional<std::string> TreeCopier::CopyEntry(const PlannedEntry& plan, const std::string& folder,
                                                 DestinationNames& names, EntryResult& result) {
    // CopyChildren reads the exclusions through this pointer, so `plan` has to stay alive until
    // the call returns, and one object can copy one entry at a time.
    m_plan = &plan;
    // The entry itself is found by its path, as the scan found it; everything below it through the
    // folders opened on the way down.
    const Source source{AT_FDCWD, plan.hostPath, plan.hostPath, plan.name};
    switch (plan.kind) {
    case SourceKind::File: {
        struct stat copied {};
        auto given = m_files.Copy(plan.hostPath, folder, plan.name, names, result, &copied);
        // `copied` is filled by the file copier and is recorded only when a name came back, so a
        // failed file is not noted as copied.
        if (given) {
            Record(plan.hostPath, copied);
        }
        return given;
    }
    case SourceKind::Folder:
        return CopyFolder(source, folder, names, result);
    case SourceKind::Symlink:
        return CopySymlink(source, folder, names, result);
    }
    // Reached only by a kind outside the three handled above.
    return std::nullopt;
}

// The kind is looked up again without following a link, since the planned one no longer holds. It
// does not call CopyFolder, so an entry that keeps changing between folder and link cannot make
// the two call each other without end.
std::optional<std::string> TreeCopier::CopyAsFound(const Source& source, const std::string& folder,
                                                   DestinationNames& names, int openError,
                                                   EntryResult& result) {
    struct stat info {};
    if (fstatat(source.folderFd, source.at.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        m_context.Refuse(m_context.ItemError(source.name, texts::ReasonOf(errno)), result);
        return std::nullopt;
    }
    if (S_ISLNK(info.st_mode)) {
        return CopySymlink(source, folder, names, result);
    }
    if (S_ISREG(info.st_mode)) {
        struct stat copied {};
        auto given = m_files.Copy(PathInOpenFolder(source.folderFd, source.at, source.path), folder,
                                  source.name, names, result, &copied);
        if (given) {
            Record(source.path, copied);
        }
        return given;
    }
    // If it is a folder again by now, the error from opening it is reported; what is neither file,
    // link nor folder is refused as not regular.
    m_context.Refuse(m_context.ItemError(source.name, S_ISDIR(info.st_mode)
                                                          ? texts::ReasonOf(openError)
                                                          : std::string(texts::kNotRegular)),
                     result);
    return std::nullopt;
}

// The destination is made first, then filled, and gets its mode and times last. A source mode such
// as 0555, set earlier, would keep an ordinary user from creating anything inside the copy.
std::optional<std::string> TreeCopier::CopyFolder(const Source& source, const std::string& folder,
                                                  DestinationNames& names, EntryResult& result) {
    // Opened without following a link: a folder swapped for one since it was looked at is copied as
    // what it is now, and whatever happens to its path meanwhile, its contents are read from it.
    UniqueFd opened(FileIo().OpenAt(source.folderFd, source.at.c_str(), kReadFolder));
    // Saved at once, because later calls overwrite errno and the retry loop further down still
    // needs this reason.
    int openError = opened ? 0 : errno;
    if (openError == ELOOP || openError == ENOTDIR) {
        return CopyAsFound(source, folder, names, openError, result);
    }
    struct stat info {};
    std::optional<std::string> given;
    while (!given) {
        // A folder that could not be opened can often still be examined by name, which gives the
        // mode and times for the copy. The destination is therefore made even before the open
        // error is put to the user.
        int error = (opened ? fstat(opened.Get(), &info)
                            : fstatat(source.folderFd, source.at.c_str(), &info, AT_SYMLINK_NOFOLLOW)) == 0
                        ? 0
                        : errno;
        if (error == 0) {
            // Private until its contents are in; the source's mode is set at the end.
            given = m_files.Place(
                source.name, true, names,
                [&](const std::string& chosen) {
                    return FileIo().MakeFolder(JoinHostPath(folder, chosen), S_IRWXU) == 0 ? 0 : errno;
                },
                &error);
        }
        // Covers both a failed look at the source and a failed creation; a retry does both steps
        // again.
        if (!given &&
            !m_context.RetryAfter(m_context.ItemError(source.name, texts::ReasonOf(error)), result)) {
            return std::nullopt;
        }
    }
    // Noted before the contents are copied, so this record says nothing about them; each child is
    // recorded on its own.
    Record(source.path, info);
    std::string destination = JoinHostPath(folder, *given);
    // Giving up here leaves an empty destination folder, which still gets its mode and times and
    // whose name is still returned.
    while (!opened &&
           m_context.RetryAfter(m_context.ItemError(source.name, texts::ReasonOf(openError)), result)) {
        opened = UniqueFd(FileIo().OpenAt(source.folderFd, source.at.c_str(), kReadFolder));
        openError = errno;
    }
    if (opened) {
        CopyChildren(opened.Get(), source, destination, result);
    }
    (void)chmod(destination.c_str(), info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX));
    // Comes after the contents, because creating entries inside a folder changes its modification
    // time. The mode above drops the set-user-ID and set-group-ID bits but keeps the sticky bit:
    // 02775 becomes 0775, 01777 stays 01777.
    KeepTimes(destination, info, 0);
    return given;
}

// A child that fails is noted in `result` and the loop goes on with its siblings; cancelling, or
// giving up on reading the folder, ends it early.
void TreeCopier::CopyChildren(int folderFd, const Source& source, const std::string& destination,
                              EntryResult& result) {
    std::optional<std::vector<std::string>> children;
    while (!(children = NamesInFolder(folderFd))) {
        if (!m_context.RetryAfter(m_context.ItemError(source.name, texts::ReasonOf(errno)), result)) {
            return;
        }
    }
    // Belongs to this destination folder and is shared by the copies of its children; each folder
    // further down gets its own.
    DestinationNames names(destination, true);
    for (const std::string& child : *children) {
        if (m_context.Cancelled()) {
            result.Note(EntryOutcome::Cancelled, {});
            return;
        }
        const Source inner{folderFd, child, JoinHostPath(source.path, child), child};
        // Compared by the joined path, not by the descriptor. An excluded folder is not entered,
        // so everything below it is left out as well.
        if (m_plan->excluded.count(inner.path) != 0) {
            continue;
        }
        struct stat info {};
        // The kind comes from this fresh look, not from the scan. A child that cannot be examined
        // is refused without a retry.
        if (fstatat(folderFd, child.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
            m_context.Refuse(m_context.ItemError(child, texts::ReasonOf(errno)), result);
        } else if (S_ISREG(info.st_mode)) {
            struct stat copied {};
            if (m_files.Copy(PathInOpenFolder(folderFd, child, inner.path), destination, child, names, result,
                             &copied)) {
                Record(inner.path, copied);
            }
        } else if (S_ISDIR(info.st_mode)) {
            CopyFolder(inner, destination, names, result);
        } else if (S_ISLNK(info.st_mode)) {
            CopySymlink(inner, destination, names, result);
        } else {
            m_context.Refuse(m_context.ItemError(child, texts::kNotRegular), result);
        }
    }
}

// Each retry examines and reads the source link again, so a link changed in the meantime is copied
// with its new target.
std::optional<std::string> TreeCopier::CopySymlink(const Source& source, const std::string& folder,
                                                   DestinationNames& names, EntryResult& result) {
    for (;;) {
        struct stat info {};
        std::optional<std::string> target =
            fstatat(source.folderFd, source.at.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0
                ? ReadLinkAt(source.folderFd, source.at)
                : std::nullopt;
        // Holds the reason when the link could not be examined or read. With a target in hand the
        // value means nothing yet, and Place is given its address to report a failure.
        int error = errno;
        std::optional<std::string> given;
        if (target) {
            given = m_files.Place(
                source.name, false, names,
                [&](const std::string& chosen) {
                    // The target is written exactly as read. A relative one such as ../data is
                    // therefore resolved from the copy's folder, not from the source's.
                    return FileIo().MakeSymlink(*target, JoinHostPath(folder, chosen)) == 0 ? 0 : errno;
                },
                &error);
        }
        if (given) {
            // Without AT_SYMLINK_NOFOLLOW the times would be set on whatever the link points to.
            KeepTimes(JoinHostPath(folder, *given), info, AT_SYMLINK_NOFOLLOW);
            Record(source.path, info);
            return given;
        }
        if (error == EPERM || error == EOPNOTSUPP) {
            // FAT and exFAT have no links at all; trying again cannot help.
            m_context.Refuse(m_context.ItemError(source.name, texts::kNoSymlinks), result);
            return std::nullopt;
        }
        if (!m_context.RetryAfter(m_context.ItemError(source.name, texts::ReasonOf(error)), result)) {
            return std::nullopt;
        }
    }
}

void TreeCopier::Record(const std::string& path, const struct stat& info) {
    if (m_copied != nullptr) {
        m_copied->Note(path, info);
    }
}

} // namespace platform::host
