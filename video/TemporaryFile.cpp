/*
 * Creates a uniquely named, locked file in a given folder and removes it on destruction unless
 * Renamed() was called first.
 */
#include "video/TemporaryFile.h"

#include "platform/linux/CopyNames.h"
#include "platform/linux/TemporaryFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace video {

TemporaryFile::TemporaryFile(const std::string& folder) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string path = folder + "/" + platform::host::TemporaryName();
        m_fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (m_fd >= 0) {
            m_path = std::move(path);
            // Held for the file's whole life: the sweep of another process leaves a locked file alone.
            flock(m_fd, LOCK_EX | LOCK_NB);
            platform::host::NoteTemporaryFile(m_path);
            return;
        }
        if (errno != EEXIST) {
            return;
        }
    }
    // Every attempt met a taken name; callers read the reason from errno.
    errno = EEXIST;
}

TemporaryFile::~TemporaryFile() {
    if (m_fd < 0) {
        return;
    }
    // The descriptor is closed last, so the lock is held until the name is gone and forgotten.
    if (!m_renamed) {
        unlink(m_path.c_str());
    }
    platform::host::ForgetTemporaryFile(m_path);
    close(m_fd);
}

void TemporaryFile::Renamed() {
    m_renamed = true;
    platform::host::ForgetTemporaryFile(m_path);
}

std::string FolderOfHostPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    // "/v/a.jpg" gives "/v", "/a.jpg" gives "/" and "a.jpg" gives ".".
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace video
