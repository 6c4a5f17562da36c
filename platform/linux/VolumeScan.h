#pragma once

#include "platform/Volumes.h"
#include "platform/linux/MountInfo.h"
#include "platform/linux/SysBlock.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Which mounts and devices a user would see as drives, and of what kind.
namespace platform::host {

/// Ordering classes of detected drives: letters go out class by class.
enum class VolumeClass { Root, Fixed, Removable, Optical, Remote, Floppy };

struct VolumeCandidate {
    std::string key;  ///< identity of the volume for the run ("dev:8:17", "net:server:/share|/")
    std::string slot; ///< the disk it sits in, so that a medium inserted into a slot keeps its letter
    VolumeClass volumeClass = VolumeClass::Fixed;
    VolumeEntry entry; ///< letter still 0
};

using DeviceNumber = std::pair<unsigned, unsigned>;

struct ScanSources {
    const SysBlock* sysBlock = nullptr;
    /// The device number of a mount source such as "/dev/sdb1" (file systems that report an anonymous
    /// device, like btrfs and fuseblk); empty function or nullopt when unknown.
    std::function<std::optional<DeviceNumber>(const std::string& source)> deviceOfSource;
    /// Volume labels by device number.
    std::map<DeviceNumber, std::string> labels;
};

/// The drives among the mounts, in the order letters are given out, plus the slots and drives with
/// nothing mounted (empty card readers, optical and floppy drives).
std::vector<VolumeCandidate> ScanVolumes(const std::vector<MountRecord>& mounts, const ScanSources& sources);

/// True for file system types that reach another machine.
bool IsNetworkFileSystem(const std::string& fsType);

} // namespace platform::host
