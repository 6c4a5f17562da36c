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
    ~FileByteSource() override;
    FileByteSource(const FileByteSource&) = delete;
    FileByteSource& operator=(const FileByteSource&) = delete;

    /// The size the file had when it was opened.
    std::optional<uint64_t> Size() override;
    long long ReadAt(uint64_t offset, void* buffer, size_t count) override;

private:
    FileByteSource(int fd, uint64_t size) : m_fd(fd), m_size(size) {}
    int m_fd;
    uint64_t m_size;
};

} // namespace platform::host
