#pragma once

#include <string>

namespace video {

/// A file written beside its target under the copy's temporary name, which no listing shows: locked and
/// noted for as long as it is written, so that what a killed conversion or title rewrite leaves behind is
/// swept like a killed copy's. Removed when it goes out of scope, unless it was renamed into place.
class TemporaryFile {
public:
    /// Creates it exclusively in `folder` (mode 0666 less the umask, as any new file); Fd() is -1 with
    /// errno set when it could not be made.
    explicit TemporaryFile(const std::string& folder);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }

    /// The file now bears another name: nothing is left to remove.
    void Renamed();

private:
    std::string m_path;
    int m_fd = -1;
    bool m_renamed = false;
};

/// The folder part of a host path ("." when there is none).
std::string FolderOfHostPath(const std::string& path);

} // namespace video
