#pragma once

#include <filesystem>
#include <string>

namespace fakes {

/// A /sys tree of block devices in a folder of the test: devices/.../block/DISK with its removable,
/// size and device/type files, partitions below it, and the dev/block/MAJ:MIN and block/DISK links.
class FakeSysfs {
public:
    explicit FakeSysfs(std::filesystem::path root) : m_root(std::move(root)) {}

    struct Disk {
        std::string name; ///< "sdb", "sr0", "fd0", "mmcblk0"
        unsigned major = 8;
        unsigned minor = 0;
        bool removable = false;
        unsigned long long size = 1000000; ///< in 512-byte sectors; 0 for an empty slot
        std::string deviceType;            ///< device/type: "0" disk, "5" optical, "SD" card
    };
    /// Adds a disk; returns its folder.
    std::filesystem::path AddDisk(const Disk& disk);
    /// Adds partition `number` of a disk added before, as device major:minor.
    void AddPartition(const std::string& disk, int number, unsigned major, unsigned minor);
    /// Adds a mapped device (dm-N) over a partition added before, as device major:minor.
    void AddMapped(const std::string& name, unsigned major, unsigned minor, const std::string& disk,
                   int partition);
    /// Changes a disk's size (a card put into or taken out of a slot).
    void SetSize(const std::string& disk, unsigned long long size);

    const std::filesystem::path& Root() const { return m_root; }

private:
    std::filesystem::path DiskFolder(const std::string& disk) const;
    void LinkDevice(unsigned major, unsigned minor, const std::filesystem::path& folder);

    std::filesystem::path m_root;
};

} // namespace fakes
