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

std::optional<std::string> ReadLink(const std::string& path) {
    std::string target(256, '\0');
    for (;;) {
        ssize_t n = readlink(path.c_str(), target.data(), target.size());
        if (n < 0) {
            return std::nullopt;
        }
        if (static_cast<size_t>(n) < target.size()) {
            target.resize(static_cast<size_t>(n));
            return target;
        }
        target.resize(target.size() * 2);
    }
}

void KeepTimes(const std::string& path, const struct stat& info, int flags) {
    const timespec times[2] = {info.st_atim, info.st_mtim};
    (void)utimensat(AT_FDCWD, path.c_str(), times, flags);
}

} // namespace

std::optional<std::string> TreeCopier::CopyEntry(const PlannedEntry& plan, const std::string& folder,
                                                 DestinationNames& names, EntryResult& result) {
    m_plan = &plan;
    switch (plan.kind) {
    case SourceKind::File:
        return m_files.Copy(plan.hostPath, folder, plan.name, names, result);
    case SourceKind::Folder:
        return CopyFolder(plan.hostPath, plan.name, folder, names, result);
    case SourceKind::Symlink:
        return CopySymlink(plan.hostPath, plan.name, folder, names, result);
    }
    return std::nullopt;
}

std::optional<std::string> TreeCopier::CopyFolder(const std::string& source, const std::string& name,
                                                  const std::string& folder, DestinationNames& names,
                                                  EntryResult& result) {
    struct stat info {};
    std::optional<std::string> given;
    while (!given) {
        int error = lstat(source.c_str(), &info) == 0 ? 0 : errno;
        if (error == 0) {
            // Private until its contents are in; the source's mode is set at the end.
            given = m_files.Place(
                name, true, names,
                [&](const std::string& chosen) {
                    return FileIo().MakeFolder(JoinHostPath(folder, chosen), S_IRWXU) == 0 ? 0 : errno;
                },
                &error);
        }
        if (!given && !m_context.RetryAfter(texts::CopyError(name, texts::ReasonOf(error)), result)) {
            return std::nullopt;
        }
    }
    std::string destination = JoinHostPath(folder, *given);
    CopyChildren(source, name, destination, result);
    (void)chmod(destination.c_str(), info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX));
    KeepTimes(destination, info, 0);
    return given;
}

void TreeCopier::CopyChildren(const std::string& source, const std::string& name,
                              const std::string& destination, EntryResult& result) {
    std::optional<std::vector<std::string>> children;
    while (!(children = NamesInFolder(source))) {
        if (!m_context.RetryAfter(texts::CopyError(name, texts::ReasonOf(errno)), result)) {
            return;
        }
    }
    DestinationNames names(destination, true);
    for (const std::string& child : *children) {
        if (m_context.Cancelled()) {
            result.Note(EntryOutcome::Cancelled, {});
            return;
        }
        std::string path = JoinHostPath(source, child);
        struct stat info {};
        if (m_plan->excluded.count(path) != 0) {
            continue;
        }
        if (lstat(path.c_str(), &info) != 0) {
            m_context.Refuse(texts::CopyError(child, texts::ReasonOf(errno)), result);
        } else if (S_ISREG(info.st_mode)) {
            m_files.Copy(path, destination, child, names, result);
        } else if (S_ISDIR(info.st_mode)) {
            CopyFolder(path, child, destination, names, result);
        } else if (S_ISLNK(info.st_mode)) {
            CopySymlink(path, child, destination, names, result);
        } else {
            m_context.Refuse(texts::CopyError(child, texts::kNotRegular), result);
        }
    }
}

std::optional<std::string> TreeCopier::CopySymlink(const std::string& source, const std::string& name,
                                                   const std::string& folder, DestinationNames& names,
                                                   EntryResult& result) {
    for (;;) {
        struct stat info {};
        std::optional<std::string> target =
            lstat(source.c_str(), &info) == 0 ? ReadLink(source) : std::nullopt;
        int error = errno;
        std::optional<std::string> given;
        if (target) {
            given = m_files.Place(
                name, false, names,
                [&](const std::string& chosen) {
                    return FileIo().MakeSymlink(*target, JoinHostPath(folder, chosen)) == 0 ? 0 : errno;
                },
                &error);
        }
        if (given) {
            KeepTimes(JoinHostPath(folder, *given), info, AT_SYMLINK_NOFOLLOW);
            return given;
        }
        if (error == EPERM || error == EOPNOTSUPP) {
            // FAT and exFAT have no links at all; trying again cannot help.
            m_context.Refuse(texts::CopyError(name, texts::kNoSymlinks), result);
            return std::nullopt;
        }
        if (!m_context.RetryAfter(texts::CopyError(name, texts::ReasonOf(error)), result)) {
            return std::nullopt;
        }
    }
}

} // namespace platform::host
