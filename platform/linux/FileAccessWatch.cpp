/*
 * Reports when any of a fixed set of files is opened, closed, deleted or moved, using one
 * non-blocking inotify descriptor. The constructor adds the watches, and ReadEvents drains the
 * queue, turning each watch descriptor back into a path index. If inotify cannot be started,
 * ReadEvents returns an empty list.
 */
#include "platform/linux/FileAccessWatch.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform::host {

FileAccessWatch::FileAccessWatch(const std::vector<std::string>& hostPaths) {
    m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) {
        return;
    }
    for (const std::string& path : hostPaths) {
        // A failed watch is stored as -1 rather than skipped, which keeps positions here equal to
        // those in hostPaths.
        m_watches.push_back(inotify_add_watch(
            m_fd, path.c_str(), IN_OPEN | IN_CLOSE | IN_DELETE_SELF | IN_MOVE_SELF | IN_DONT_FOLLOW));
    }
}

FileAccessWatch::~FileAccessWatch() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::vector<FileAccessWatch::Event> FileAccessWatch::ReadEvents() {
    std::vector<Event> events;
    if (m_fd < 0) {
        return events;
    }
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t got = read(m_fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return events; // EAGAIN: nothing more for now
        }
        for (size_t offset = 0; offset + sizeof(inotify_event) <= static_cast<size_t>(got);) {
            inotify_event event;
            std::memcpy(&event, buffer + offset, sizeof event);
            // Records vary in length: a name of len bytes may follow the header.
            offset += sizeof(inotify_event) + event.len;
            // Must come before the lookup: an overflow record carries descriptor -1, which would
            // match a path whose watch failed.
            if (event.mask & IN_Q_OVERFLOW) {
                events.push_back({0, Change::Lost});
                continue;
            }
            const auto found = std::find(m_watches.begin(), m_watches.end(), event.wd);
            if (found == m_watches.end()) {
                continue;
            }
            const auto file = static_cast<size_t>(found - m_watches.begin());
            if (event.mask & IN_OPEN) {
                events.push_back({file, Change::Opened});
            }
            if (event.mask & IN_CLOSE) {
                events.push_back({file, Change::Closed});
            }
            if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
                events.push_back({file, Change::Gone});
            }
        }
    }
}

} // namespace platform::host
