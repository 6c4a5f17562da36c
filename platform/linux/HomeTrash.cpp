#include "platform/linux/HomeTrash.h"

#include "platform/UriList.h"
#include "platform/linux/FileIo.h"
#include "platform/linux/MoveNoReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::host {

namespace {

// A trash with this many items of one name is not a trash any more; stop rather than spin.
constexpr int kMaxAttempts = 1000000;

// As GIO escapes the path (unreserved characters and the slash kept, every other byte as %XX), so that
// both write one record alike.
std::string EscapePath(std::string_view path) {
    return PercentEscape(path, IsUnreservedOrSlash);
}

// The trash folder and its two folders, private to the user as the home trash is.
bool MakeTrashFolders(const std::string& trash) {
    for (size_t slash = trash.find('/', 1); slash != std::string::npos; slash = trash.find('/', slash + 1)) {
        FileIo().MakeFolder(trash.substr(0, slash), 0700);
    }
    for (const std::string& folder : {trash, trash + "/info", trash + "/files"}) {
        if (FileIo().MakeFolder(folder, 0700) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// The record written into the file just made for it, so that nothing else is made or replaced in the
// info folder; 0 or the errno value.
int WriteRecord(int fd, std::string_view text) {
    UniqueFd record(fd);
    while (!text.empty()) {
        const ssize_t written = FileIo().Write(record.Get(), text.data(), text.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return written < 0 ? errno : EIO;
        }
        text.remove_prefix(static_cast<size_t>(written));
    }
    return record.Reset();
}

} // namespace

std::string TrashCandidateName(std::string_view name, int attempt) {
    if (attempt <= 1) {
        return std::string(name);
    }
    const std::string number = "." + std::to_string(attempt);
    const size_t dot = name.find('.');
    if (dot == std::string_view::npos) {
        return std::string(name) + number;
    }
    return std::string(name.substr(0, dot)) + number + std::string(name.substr(dot));
}

std::string HomeTrashInfoText(std::string_view hostPath, const std::tm& deletedAt) {
    char date[32] = {};
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &deletedAt);
    return "[Trash Info]\nPath=" + EscapePath(hostPath) + "\nDeletionDate=" + date + "\n";
}

TrashMove MoveIntoTrash(const std::string& hostPath, const std::string& trash, int* error) {
    const size_t slash = hostPath.rfind('/');
    const std::string name = slash == std::string::npos ? std::string() : hostPath.substr(slash + 1);
    struct stat item {};
    if (name.empty() || name == "." || name == ".." || lstat(hostPath.c_str(), &item) != 0) {
        *error = name.empty() || name == "." || name == ".." ? EINVAL : errno;
        return TrashMove::Failed;
    }
    const std::string files = trash + "/files";
    struct stat filesInfo {};
    if (stat(files.c_str(), &filesInfo) != 0 &&
        (!MakeTrashFolders(trash) || stat(files.c_str(), &filesInfo) != 0)) {
        // A trash that cannot be made here is for the other trashes to stand in for, or to refuse.
        return TrashMove::NotHere;
    }
    // Only a rename keeps the move safe and quick; across file systems the item belongs to its own
    // volume's trash.
    if (filesInfo.st_dev != item.st_dev) {
        return TrashMove::NotHere;
    }
    const time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::string text = HomeTrashInfoText(hostPath, local);
    bool madeFolders = false;
    int attempt = 1;
    while (attempt <= kMaxAttempts) {
        const std::string candidate = TrashCandidateName(name, attempt);
        const std::string record = trash + "/info/" + candidate + ".trashinfo";
        const int fd = FileIo().Open(record, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) {
            ++attempt;
            continue;
        }
        if (fd < 0 && errno == ENOENT && !madeFolders) {
            // The info folder went away under a files folder that stayed.
            madeFolders = true;
            if (MakeTrashFolders(trash)) {
                continue;
            }
        }
        if (fd < 0) {
            *error = errno;
            return TrashMove::Failed;
        }
        if (const int failed = WriteRecord(fd, text); failed != 0) {
            FileIo().UnlinkAt(AT_FDCWD, record.c_str(), 0);
            *error = failed;
            return TrashMove::Failed;
        }
        const int moved = MoveNoReplace(hostPath, files + "/" + candidate);
        if (moved == 0) {
            return TrashMove::Done;
        }
        FileIo().UnlinkAt(AT_FDCWD, record.c_str(), 0);
        // An item left in the files folder without its record keeps its name; this one takes the next.
        if (moved == EEXIST) {
            ++attempt;
            continue;
        }
        if (moved == EXDEV) {
            return TrashMove::NotHere;
        }
        *error = moved;
        return TrashMove::Failed;
    }
    *error = EEXIST;
    return TrashMove::Failed;
}

} // namespace platform::host
