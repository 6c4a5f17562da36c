#pragma once

#include <optional>
#include <string>
#include <vector>

// What sysfs tells of block devices: removable, optical, floppy, medium present. The root folder is a
// parameter so that tests can read a tree of their own.
namespace platform::host {

struct BlockDevice {
    std::string disk; ///< the whole disk's name ("sdb" for sdb1)
    bool removable = false;
    bool optical = false;
    bool floppy = false;
    bool hasMedium = true; ///< false when the disk reports size 0 (an empty slot)
};

class SysBlock {
public:
    explicit SysBlock(std::string root = "/sys") : m_root(std::move(root)) {}

    /// The disk behind a device number (a partition answers for its disk); nullopt when sysfs does not
    /// know it.
    std::optional<BlockDevice> Describe(unsigned major, unsigned minor) const;
    /// Every disk sysfs lists under block/.
    std::vector<BlockDevice> Disks() const;

private:
    std::string m_root;
};

} // namespace platform::host
