#include "platform/linux/FolderWatch.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/inotify.h>
#include <unistd.h>

namespace platform::host {

namespace {

// Names coming and going, and the folder itself moving away (its path then names something else).
constexpr uint32_t kSelfChanges = IN_MOVE_SELF | IN_DELETE_SELF;
constexpr uint32_t kNameChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | kSelfChanges;
constexpr size_t kBufferBytes = size_t{64} << 10;

uint32_t MaskOf(FolderWatch::Interest interest) {
    switch (interest) {
    case FolderWatch::Interest::Contents:
        // Written files only once closed: a copy writes thousands of times, and is read once it is whole.
        return kNameChanges | IN_CLOSE_WRITE;
    case FolderWatch::Interest::Self:
        return kSelfChanges | IN_ONLYDIR;
    case FolderWatch::Interest::Names:
        break;
    }
    return kNameChanges;
}

FolderWatch::What WhatOf(uint32_t mask) {
    if (mask & IN_UNMOUNT) {
        return FolderWatch::What::Unmounted;
    }
    if (mask & (IN_IGNORED | IN_MOVE_SELF | IN_DELETE_SELF)) {
        return FolderWatch::What::Gone;
    }
    if (mask & (IN_CREATE | IN_MOVED_TO)) {
        return FolderWatch::What::Added;
    }
    if (mask & IN_CLOSE_WRITE) {
        return FolderWatch::What::Written;
    }
    return (mask & IN_DELETE) ? FolderWatch::What::Deleted : FolderWatch::What::MovedAway;
}

} // namespace

FolderWatch::~FolderWatch() {
    Reset();
}

int FolderWatch::Watch(int folderFd, Interest interest) {
    if (m_fd < 0) {
        m_fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (m_fd < 0) {
            return -1;
        }
    }
    // Through the descriptor, so that the watch is on the folder that is read, even if its path has
    // been given to another folder meanwhile.
    const std::string self = "/proc/self/fd/" + std::to_string(folderFd);
    return inotify_add_watch(m_fd, self.c_str(), MaskOf(interest));
}

void FolderWatch::Unwatch(int watch) {
    if (m_fd >= 0 && watch >= 0) {
        inotify_rm_watch(m_fd, watch);
    }
}

bool FolderWatch::Drain(const std::function<void(const Change&)>& apply) {
    if (m_fd < 0) {
        return true;
    }
    m_buffer.resize(kBufferBytes);
    bool complete = true;
    for (;;) {
        ssize_t got = read(m_fd, m_buffer.data(), m_buffer.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            // EAGAIN: nothing more queued. Any other failure may have lost notices.
            return complete && (got == 0 || errno == EAGAIN);
        }
        for (size_t pos = 0; pos + sizeof(inotify_event) <= static_cast<size_t>(got);) {
            inotify_event event{};
            std::memcpy(&event, m_buffer.data() + pos, sizeof event);
            const char* name = m_buffer.data() + pos + sizeof event;
            pos += sizeof event + event.len;
            if (event.mask & IN_Q_OVERFLOW) {
                complete = false;
                continue;
            }
            Change change;
            change.watch = event.wd;
            change.what = WhatOf(event.mask);
            change.name = std::string_view(name, strnlen(name, event.len));
            apply(change);
        }
    }
}

void FolderWatch::Reset() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

} // namespace platform::host
