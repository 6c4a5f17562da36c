/*
 * Implements the copy and delete engine's file calls on Linux. HostFileIo hands most calls
 * straight to the matching system call, leaving the return value and errno for the caller to read.
 * Trash is the exception: it tries the home trash first, then GIO, and turns either answer into a
 * TrashResult and an errno value. UniqueFd closes through FileIo(), so an installed replacement
 * sees its closes as well, while WriteWhole calls write() directly.
 */
#include "platform/linux/FileIo.h"

#include "platform/linux/Gio.h"
#include "platform/linux/HomeTrash.h"
#include "platform/shell/UserDirs.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::host {

namespace {

// Codes have meaning only within their domain, so a null error or one from another domain becomes
// EIO, as does a code without a case here.
int ErrnoOfGioError(const GioFunctions& gio, const GError* error) {
    if (error == nullptr || error->domain != gio.g_io_error_quark()) {
        return EIO;
    }
    switch (error->code) {
    case G_IO_ERROR_NOT_FOUND:
        return ENOENT;
    case G_IO_ERROR_PERMISSION_DENIED:
        return EACCES;
    case G_IO_ERROR_READ_ONLY:
        return EROFS;
    case G_IO_ERROR_NO_SPACE:
        return ENOSPC;
    case G_IO_ERROR_BUSY:
        return EBUSY;
    case G_IO_ERROR_FILENAME_TOO_LONG:
        return ENAMETOOLONG;
    default:
        return EIO;
    }
}

class HostFileIo final : public IFileIo {
public:
    int Open(const std::string& path, int flags, mode_t mode) override {
        return open(path.c_str(), flags, mode);
    }
    int OpenAt(int folderFd, const char* name, int flags) override { return openat(folderFd, name, flags); }
    ssize_t CopyRange(int in, int out, size_t count) override {
        // Null offsets make the kernel use and advance both descriptors' own positions, so a later
        // Read or Write carries on after the bytes already copied.
        return copy_file_range(in, nullptr, out, nullptr, count, 0);
    }
    ssize_t Read(int fd, void* buffer, size_t count) override { return read(fd, buffer, count); }
    ssize_t Write(int fd, const void* buffer, size_t count) override { return write(fd, buffer, count); }
    int SyncRange(int fd, off_t offset, off_t count, unsigned flags) override {
        return sync_file_range(fd, offset, count, flags);
    }
    int SyncFileSystem(int fd) override { return syncfs(fd); }
    int Close(int fd) override { return close(fd); }
    int MakeFolder(const std::string& path, mode_t mode) override { return mkdir(path.c_str(), mode); }
    int MakeSymlink(const std::string& linkTarget, const std::string& path) override {
        return symlink(linkTarget.c_str(), path.c_str());
    }
    int UnlinkAt(int folderFd, const char* name, int flags) override {
        return unlinkat(folderFd, name, flags);
    }
    TrashResult Trash(const std::string& path, int* error) override {
        // MoveIntoTrash has the first say: Done and Failed are final, and Failed keeps the error
        // it set. Only NotHere goes on to GIO.
        switch (MoveIntoTrash(path, shell::DataHome() + "/Trash", error)) {
        case TrashMove::Done:
            return TrashResult::Done;
        case TrashMove::Failed:
            return TrashResult::Failed;
        case TrashMove::NotHere:
            break;
        }
        // Another volume's trash, with the checks that decide whether it may have one, stays GIO's.
        const GioFunctions* gio = Gio();
        if (gio == nullptr) {
            // Nothing was moved; the file stays where it is.
            *error = ELIBACC;
            return TrashResult::Failed;
        }
        GFile* file = gio->g_file_new_for_path(path.c_str());
        GError* failure = nullptr;
        const bool done = gio->g_file_trash(file, nullptr, &failure);
        gio->g_object_unref(file);
        if (done) {
            return TrashResult::Done;
        }
        // Both the kind of failure and its errno value are taken from `failure` before it is
        // freed.
        const bool unsupported =
            gio->g_error_matches(failure, gio->g_io_error_quark(), G_IO_ERROR_NOT_SUPPORTED);
        *error = ErrnoOfGioError(*gio, failure);
        gio->g_error_free(failure);
        return unsupported ? TrashResult::NotSupported : TrashResult::Failed;
    }
};

} // namespace

// Takes over `fd` even when closing the old descriptor fails, so a failed close is reported once
// and not tried again. With nothing held it returns 0.
int UniqueFd::Reset(int fd) {
    int error = 0;
    // Linux closes the descriptor even when close() is interrupted; only a real error counts.
    if (m_fd >= 0 && FileIo().Close(m_fd) != 0 && errno != EINTR) {
        error = errno;
    }
    m_fd = fd;
    return error;
}

// A short write is continued from where it stopped: if 4 of 10 bytes are taken, the next call
// offers the remaining 6. Empty input succeeds without a call to write().
bool WriteWhole(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // A write that takes nothing counts as a failure, since repeating it could loop forever.
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

} // namespace platform::host

// The object is built on first use and lives until the program ends, so the reference stays valid
// for callers.
template <> platform::host::IFileIo& platform::ServiceDefault<platform::host::IFileIo>::Instance() {
    static platform::host::HostFileIo io;
    return io;
}
