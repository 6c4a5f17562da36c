#pragma once

#include "platform/Service.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>

// The system calls of the copy and delete engine, behind one seam. A full disk, a medium pulled out
// mid-copy or a refused write cannot be staged on the host at will (as root, permission bits stop
// nothing), so tests install a device that fails where they want it to.
namespace platform::host {

/// What became of a move to the trash.
enum class TrashResult {
    Done,
    NotSupported, ///< this file has no trash (no trash folder can be made on its volume)
    Failed,       ///< another error; errno-style code in `error`
};

/// Each call answers like the system call it stands for: -1 (or a negative count) with errno set on
/// failure. Paths are host paths.
class IFileIo {
public:
    virtual ~IFileIo() = default;
    virtual int Open(const std::string& path, int flags, mode_t mode) = 0;
    virtual int OpenAt(int folderFd, const char* name, int flags) = 0;
    /// copy_file_range from the files' current positions.
    virtual ssize_t CopyRange(int in, int out, size_t count) = 0;
    virtual ssize_t Read(int fd, void* buffer, size_t count) = 0;
    virtual ssize_t Write(int fd, const void* buffer, size_t count) = 0;
    /// sync_file_range: starts or waits for the write-back of a range.
    virtual int SyncRange(int fd, off_t offset, off_t count, unsigned flags) = 0;
    /// syncfs of the file system that holds `fd`.
    virtual int SyncFileSystem(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int MakeFolder(const std::string& path, mode_t mode) = 0;
    virtual int MakeSymlink(const std::string& linkTarget, const std::string& path) = 0;
    virtual int UnlinkAt(int folderFd, const char* name, int flags) = 0;
    /// Moves a file or folder to the freedesktop.org trash (the home trash, or its volume's).
    virtual TrashResult Trash(const std::string& path, int* error) = 0;
};

} // namespace platform::host

/// The host's own calls.
template <> platform::host::IFileIo& platform::ServiceDefault<platform::host::IFileIo>::Instance();

namespace platform::host {

inline IFileIo& FileIo() {
    return GetService<IFileIo>();
}
using ScopedFileIo = ScopedService<IFileIo>;

/// Closes a descriptor through the seam when it goes out of scope.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }
    int Release() {
        int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    /// Closes the descriptor held; 0 or the errno value of a failed close (a late write error).
    int Reset(int fd = -1);

private:
    int m_fd = -1;
};

/// Writes all of `bytes` to `fd`, again after a signal; false when a write fails or writes nothing.
bool WriteWhole(int fd, std::string_view bytes);

} // namespace platform::host
