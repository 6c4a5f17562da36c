#pragma once

#include "platform/linux/MountInfo.h"

#include <string>
#include <string_view>
#include <vector>

// Which drive a path lies on, by the volume that holds it rather than by the letter it was reached
// through: C: is "/", so a memory stick mounted below it is also "C:\media\...\STICK", and a link or a
// bind mount can lead onto it from anywhere. What is done on the stick (its names, permanent deletes,
// writing through to the medium) follows the volume.
namespace platform::host {

/// The drive index (0 = A .. 25 = Z) of the volume that holds an existing host path: the drive whose
/// folder is the longest one holding the path with every link resolved; when that drive's folder lies
/// on another file system than the path (the path was reached through a bind mount, or lies on a
/// mount with no letter), the drive mounted from the path's own device. -1 when no drive holds it.
int DriveOfHostPath(const std::string& hostPath, const std::vector<MountRecord>& mounts);
int DriveOfHostPath(const std::string& hostPath);

/// The same for a location string; a location that cannot be resolved keeps its own letter.
int DriveOfLocation(std::string_view location);

/// True when the volume that holds an existing host path is a removable drive (a memory stick).
bool IsOnRemovableVolume(const std::string& hostPath);

} // namespace platform::host
