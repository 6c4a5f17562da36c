#include "platform/linux/FileByteSource.h"

#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::host {

namespace {

// Non-blocking so that a FIFO or a device cannot hang the opening; for a regular file the flag
// changes nothing. Links are followed, as a shortcut to a video opens the video.
int OpenForReading(int folderFd, const char* path, int* error) {
    const int fd = openat(folderFd, path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0 && error) {
        *error = errno;
    }
    return fd;
}

// The size of a regular file; the reason as an errno value for anything else.
std::optional<uint64_t> RegularFileSize(int fd, int* error) {
    struct stat info {};
    int failure = 0;
    if (fstat(fd, &info) != 0) {
        failure = errno;
    } else if (!S_ISREG(info.st_mode)) {
        failure = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    }
    if (failure) {
        if (error) {
            *error = failure;
        }
        return std::nullopt;
    }
    return static_cast<uint64_t>(info.st_size);
}

} // namespace

std::unique_ptr<FileByteSource> FileByteSource::Open(const std::string& hostPath, int* error) {
    auto source = OpenUnchecked(hostPath, error);
    if (!source) {
        return nullptr;
    }
    source->m_size = RegularFileSize(source->m_fd, error);
    source->m_checked = true;
    if (!source->m_size) {
        return nullptr;
    }
    return source;
}

std::unique_ptr<FileByteSource> FileByteSource::OpenUnchecked(const std::string& hostPath, int* error) {
    return OpenUncheckedAt(AT_FDCWD, hostPath.c_str(), error);
}

std::unique_ptr<FileByteSource> FileByteSource::OpenUncheckedAt(int folderFd, const char* name, int* error) {
    const int fd = OpenForReading(folderFd, name, error);
    if (fd < 0) {
        return nullptr;
    }
    return std::unique_ptr<FileByteSource>(new FileByteSource(fd));
}

FileByteSource::~FileByteSource() {
    close(m_fd);
}

std::optional<uint64_t> FileByteSource::Size() {
    if (!m_checked) {
        m_checked = true;
        m_size = RegularFileSize(m_fd, nullptr);
    }
    return m_size;
}

long long FileByteSource::ReadAt(uint64_t offset, void* buffer, size_t count) {
    if (offset > static_cast<uint64_t>(std::numeric_limits<off_t>::max())) {
        return 0;
    }
    auto* out = static_cast<char*>(buffer);
    size_t done = 0;
    while (done < count) {
        const ssize_t n = pread(m_fd, out + done, count - done, static_cast<off_t>(offset + done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        done += static_cast<size_t>(n);
        if (done < count) {
            // A regular file reads short only at its end, so asking again would only hear so. The
            // end met is the size while nothing has told it otherwise.
            if (!m_size) {
                m_size = offset + done;
            }
            break;
        }
    }
    return static_cast<long long>(done);
}

} // namespace platform::host
