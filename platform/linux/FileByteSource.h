#pragma once

#include "platform/ByteSource.h"

#include <memory>
#include <string>

namespace platform::host {

/// Positioned reads with pread() on a file held open for the source's lifetime.
class FileByteSource final : public IByteSource {
public:
    /// Opens a regular file for reading; nullptr when it is missing, not a regular file, or cannot be
    /// opened, with the reason as an errno value in `error` when given (EISDIR for a folder, EINVAL
    /// for any other file that is not a regular one).
    static std::unique_ptr<FileByteSource> Open(const std::string& hostPath, int* error = nullptr);
    /// Opens whatever is at the path without asking what it is, as `error` tells for a failed open.
    /// A folder or a FIFO opens, and every read of it then fails; Size() asks the system and gives
    /// nullopt for anything but a regular file, and KnownSize() knows the size once a read has met the
    /// end.
    static std::unique_ptr<FileByteSource> OpenUnchecked(const std::string& hostPath, int* error = nullptr);
    /// OpenUnchecked of `name` in the folder open as `folderFd`, or of a path when it is AT_FDCWD.
    static std::unique_ptr<FileByteSource> OpenUncheckedAt(int folderFd, const char* name,
                                                           int* error = nullptr);
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    /// The size the file had when it was first asked for (at the opening for Open).
    std::optional<uint64_t> Size() override;
    std::optional<uint64_t> KnownSize() override { return m_size; }
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override;

private:
    explicit FileByteSource(int fd) : m_fd(fd) {}
    int m_fd;
    std::optional<uint64_t> m_size;
    bool m_checked = false; ///< fstat has been asked
};

} // namespace platform::host
