#pragma once

#include <string>
#include <string_view>
#include <vector>

// The kernel's table of mounts as /proc/self/mountinfo gives it.
namespace platform::host {

struct MountRecord {
    unsigned id = 0; ///< the mount's own number, as /proc/PID/fdinfo names it
    unsigned major = 0;
    unsigned minor = 0;
    std::string root;       ///< the folder of the file system that is mounted ("/" unless a bind mount)
    std::string mountPoint; ///< where it is mounted
    std::string fsType;
    std::string source;
};

/// A field with the kernel's octal escapes ("\040" for a space) decoded.
std::string DecodeMountField(std::string_view field);

/// Every well-formed line of mountinfo text; malformed lines are skipped.
std::vector<MountRecord> ParseMountInfo(std::string_view text);

} // namespace platform::host
