#include "platform/linux/FileByteSource.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::host {

std::unique_ptr<FileByteSource> FileByteSource::Open(const std::string& hostPath, int* error) {
    // Non-blocking so that a FIFO or a device cannot hang the opening. Only regular files are read,
    // and for them the flag changes nothing, so it stays: a title read is a few system calls in all.
    const int fd = open(hostPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    int failure = fd < 0 ? errno : 0;
    struct stat info {};
    if (!failure && fstat(fd, &info) != 0) {
        failure = errno;
    } else if (!failure && !S_ISREG(info.st_mode)) {
        failure = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (failure) {
        if (fd >= 0) {
            close(fd);
        }
        if (error) {
            *error = failure;
        }
        return nullptr;
    }
    // The check above already learnt the size; a reader asks for it once per file, right after opening.
    return std::unique_ptr<FileByteSource>(new FileByteSource(fd, static_cast<uint64_t>(info.st_size)));
}

FileByteSource::~FileByteSource() {
    close(m_fd);
}

std::optional<uint64_t> FileByteSource::Size() {
    return m_size;
}

long long FileByteSource::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        ssize_t n = pread(m_fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<long long>(done);
}

} // namespace platform::host
