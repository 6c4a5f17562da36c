#pragma once

#include "platform/Volumes.h"
#include "platform/linux/VolumeScan.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

// What the system tells of a volume beyond the mount table: device numbers, labels, free space.
namespace platform::host {

/// The device number of a block device node such as "/dev/sdb1"; nullopt for anything else.
std::optional<DeviceNumber> BlockDeviceOf(const std::string& path);

/// Volume labels from a folder of links named after them (/dev/disk/by-label, with udev's "\xNN"
/// escapes), by the device number each link leads to.
std::map<DeviceNumber, std::string> ReadLabels(const std::string& folder);

/// Free-space figures in the shape of GetDiskFreeSpace: 512-byte sectors, clusters of the file
/// system's fragment size, scaled up so that the cluster counts fit 32 bits.
DiskGeometry ScaleGeometry(uint64_t fragmentSize, uint64_t totalFragments, uint64_t freeFragments);

/// The geometry of the file system holding a folder; nullopt when it is no folder or cannot be asked.
std::optional<DiskGeometry> GeometryOfFolder(const std::string& folder);

/// GeometryOfFolder for a network file system, whose server may not answer: nullopt when no answer
/// comes within `limit` (the question goes on in the background, and the folder is not asked again
/// until it has been answered). The questions of the process share their worker threads, and a
/// folder answered less than a second ago gets that answer again.
std::optional<DiskGeometry> GeometryOfRemoteFolder(const std::string& folder,
                                                   std::chrono::milliseconds limit);

} // namespace platform::host
