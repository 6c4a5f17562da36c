#include "platform/Files.h"
#include "platform/linux/FolderIndex.h"
#include "platform/linux/MoveNoReplace.h"
#include "platform/linux/ResolvedPath.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace host {

// Moves `from` to `to` unless `to` exists. Where the file system refuses RENAME_NOREPLACE, a file is
// linked under the new name (link() fails on an existing name) and then unlinked; a folder, or a file
// system without hard links, gets a rename checked just before.
int MoveNoReplace(const std::string& from, const std::string& to, bool useRenameFlag) {
    if (useRenameFlag && renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    if (useRenameFlag && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) {
        return errno;
    }
    struct stat info {};
    if (lstat(from.c_str(), &info) != 0) {
        return errno;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (link(from.c_str(), to.c_str()) == 0) {
            if (unlink(from.c_str()) == 0) {
                return 0;
            }
            int error = errno;
            unlink(to.c_str());
            return error;
        }
        if (errno == EEXIST) {
            return EEXIST;
        }
    }
    if (lstat(to.c_str(), &info) == 0) {
        return EEXIST;
    }
    return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace host

namespace {

bool SameEntry(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The source under the name it is stored with: a file system that ignores case finds it under any
// spelling, and that spelling is then what the location resolved to.
std::string StoredPath(const host::ResolvedPath& source) {
    auto names = host::NamesMatching(source.folder, source.givenName);
    if (names.size() != 1 || host::JoinHostPath(source.folder, source.givenName) != source.path) {
        return source.path;
    }
    return host::JoinHostPath(source.folder, names.front());
}

// On a file system that ignores case the new name of a case change already "exists" (it is the file
// itself), so the change goes through a temporary name and is undone if the second step fails.
bool ChangeCase(const std::string& folder, const std::string& from, const std::string& to) {
    static std::atomic<unsigned> counter{0};
    std::string temporary = host::JoinHostPath(folder, ".kolva-rename-" + std::to_string(getpid()) + "-" +
                                                           std::to_string(counter++));
    if (host::MoveNoReplace(from, temporary) != 0) {
        return false;
    }
    if (host::MoveNoReplace(temporary, to) == 0) {
        return true;
    }
    host::MoveNoReplace(temporary, from);
    return false;
}

} // namespace

bool IsValidNewName(std::string_view name) {
    // Names Windows refuses: the rename fails alike on every file system.
    if (name.empty() || name == "." || name == ".." || name.back() == '.' || name.back() == ' ') {
        return false;
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) {
            return false;
        }
    }
    return true;
}

namespace {

// 0, or the errno value: EINVAL for a name refused, ENOENT for a source that is not there, EEXIST for
// a new name that is taken in any case.
int Rename(std::string_view from, std::string_view to, bool windowsNamesOnly) {
    auto source = host::ResolveLocation(from);
    auto target = host::ResolveLocation(to);
    if (!source || !target || source->givenName.empty() || target->givenName.empty() ||
        (windowsNamesOnly && !IsValidNewName(target->givenName))) {
        return EINVAL;
    }
    struct stat sourceInfo {};
    if (lstat(source->path.c_str(), &sourceInfo) != 0) {
        return errno;
    }
    std::string targetPath = host::JoinHostPath(target->folder, target->givenName);
    if (targetPath == source->path) {
        return 0; // the name it already has
    }
    // Any other entry whose name differs only in case blocks the rename, as it would on Windows. Where
    // the file system ignores case itself, the rename below finds such an entry on its own.
    host::FolderIndex& index = host::FolderIndex::Shared();
    const bool ignoresCase = index.IgnoresCase(target->folder);
    if (!ignoresCase) {
        for (const auto& name : index.Matching(target->folder, target->givenName)) {
            if (host::JoinHostPath(target->folder, name) != source->path) {
                return EEXIST;
            }
        }
    }
    int error = host::MoveNoReplace(source->path, targetPath);
    if (error != EEXIST || target->folder != source->folder) {
        return error;
    }
    // The new name "exists" as the source itself where the file system ignores case: a change of case,
    // or the long name of a short one. Some FUSE drivers (fusefat) give each spelling its own inode
    // number; there an entry that differs only in case can only be the source, as the file system
    // allows no two such names. The two-step change never replaces anything either way.
    struct stat targetInfo {};
    bool sameEntry = lstat(targetPath.c_str(), &targetInfo) == 0 && SameEntry(sourceInfo, targetInfo);
    bool caseOnly = host::FoldName(target->givenName) == host::FoldName(source->givenName);
    if (!sameEntry && !caseOnly) {
        return EEXIST;
    }
    const std::string storedSource = StoredPath(*source);
    return ChangeCase(target->folder, storedSource, targetPath) ? 0 : EEXIST;
}

} // namespace

bool RenameNoReplace(std::string_view from, std::string_view to) {
    return Rename(from, to, true) == 0;
}

int RenameItemNoReplace(std::string_view from, std::string_view to) {
    return Rename(from, to, false);
}

} // namespace platform
