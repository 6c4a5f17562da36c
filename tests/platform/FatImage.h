#pragma once

#include <filesystem>
#include <string>

namespace optest {

/// A FAT file system in an image file, mounted through FUSE (fusefat) so that no kernel support or
/// privilege beyond /dev/fuse is needed. Unmounted at the end.
class FatImage {
public:
    /// Why FAT images cannot be used here (no /dev/fuse, fusefat or mkfs.vfat); empty when they can.
    static std::string Unavailable();

    /// Makes an image of `kilobytes` in `folder` and mounts it on `mountPoint` (made if missing),
    /// read-write unless `readOnly`. Check Mounted() afterwards.
    FatImage(const std::filesystem::path& folder, const std::filesystem::path& mountPoint, unsigned kilobytes,
             bool readOnly = false);
    ~FatImage();
    FatImage(const FatImage&) = delete;
    FatImage& operator=(const FatImage&) = delete;

    bool Mounted() const { return m_mounted; }

    /// Unmounts the image (unless something else has) and mounts it again, as a stick pulled out and
    /// put back: every file gets the inode number of a new mount. Returns Mounted().
    bool Remount();

private:
    bool Mount();

    std::filesystem::path m_image;
    std::filesystem::path m_mountPoint;
    bool m_readOnly = false;
    bool m_mounted = false;
};

/// An exFAT file system through exfat-fuse. As root that driver wants a block device, so the image is
/// put on a loop device first: this works only where loop devices can be made (not in most containers).
class ExFatImage {
public:
    /// Why exFAT images cannot be used here; empty when they can.
    static std::string Unavailable();

    ExFatImage(const std::filesystem::path& folder, const std::filesystem::path& mountPoint,
               unsigned megabytes);
    ~ExFatImage();
    ExFatImage(const ExFatImage&) = delete;
    ExFatImage& operator=(const ExFatImage&) = delete;

    bool Mounted() const { return m_mounted; }

private:
    std::filesystem::path m_mountPoint;
    std::string m_loopDevice;
    bool m_mounted = false;
};

} // namespace optest
