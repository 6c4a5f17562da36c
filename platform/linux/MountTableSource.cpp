/*
 * Keeps one descriptor on the mount table open: Changed asks the kernel about it without waiting,
 * and Read takes the whole text from the start. If the open failed, Changed answers false and Read
 * nullopt.
 */
#include "platform/linux/MountTableSource.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform::host {

ProcMountTableSource::ProcMountTableSource(const char* path) : m_fd(open(path, O_RDONLY | O_CLOEXEC)) {}

ProcMountTableSource::~ProcMountTableSource() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool ProcMountTableSource::Changed() {
    if (m_fd < 0) {
        return false;
    }
    pollfd request{m_fd, POLLPRI, 0};
    // A timeout of 0 makes poll return at once.
    return poll(&request, 1, 0) > 0 && (request.revents & (POLLPRI | POLLERR));
}

std::optional<std::string> ProcMountTableSource::Read() {
    // The descriptor stays at the end after a read, so each read must first go back.
    if (m_fd < 0 || lseek(m_fd, 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

} // namespace platform::host
