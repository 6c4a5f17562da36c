#pragma once

#include "platform/linux/MountInfo.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a target file system can hold. A PSP memory stick is FAT (or exFAT on the large ones), which
// refuses some names and, for FAT, files of 4 GiB and more; finding that out before writing anything
// spares the user a half-done copy.
namespace platform::host {

enum class FatKind { None, Fat, ExFat };

/// The FAT family of a file system from the first bytes of its device (the boot sector); None for
/// anything else or too few bytes.
FatKind FatKindOfBootSector(std::string_view sector);

/// The FAT family from a mount's type as the mount table gives it ("vfat", "fuse.fusefat", ...). A
/// "fuseblk" mount names no type of its own: `deviceType` is what its device holds as udev saw it
/// ("vfat", "exfat", may be empty) and `bootSector` its first bytes (may be empty).
FatKind FatKindOfMount(std::string_view fsType, std::string_view deviceType, std::string_view bootSector);

struct TargetFacts {
    FatKind fat = FatKind::None;
    size_t nameMax = 255;      ///< longest name: bytes, or UTF-16 units on FAT and exFAT
    uint64_t clusterBytes = 0; ///< FAT and exFAT: the unit every file and folder takes; else 0
};

/// The cluster size a FAT or exFAT boot sector gives; 0 when it gives none.
uint64_t ClusterBytesOfBootSector(std::string_view sector);

/// The system's mount table as it is now (empty when it cannot be read).
std::vector<MountRecord> CurrentMounts();

/// The mount that holds an existing host path: the one of its device whose mount point is the longest
/// prefix of the path; nullptr when none is found.
const MountRecord* MountHolding(const std::vector<MountRecord>& mounts, const std::string& hostPath);
/// The same for a path whose links are resolved already.
const MountRecord* MountHoldingRealPath(const std::vector<MountRecord>& mounts, const std::string& real);

/// The facts of the file system that holds an existing host folder.
TargetFacts FactsOfFolder(const std::string& hostFolder, const std::vector<MountRecord>& mounts);

enum class NameProblem { None, ForbiddenCharacters, TooLong };

/// Whether a name (UTF-8) can be created on the target as it is.
NameProblem CheckTargetName(std::string_view name, const TargetFacts& facts);

/// True when a file of `size` bytes cannot be held by the target (FAT stops at 4 GiB - 1).
bool TooLargeForTarget(uint64_t size, const TargetFacts& facts);

/// The space a file of `size` bytes takes on the target: its size, rounded up to whole clusters on FAT
/// and exFAT (where a file of one byte takes a cluster).
uint64_t SpaceForFile(uint64_t size, const TargetFacts& facts);
/// The space a new folder takes: a cluster on FAT and exFAT, nothing counted elsewhere.
uint64_t SpaceForFolder(const TargetFacts& facts);

/// The bytes free for writing on the file system that holds a host folder; nullopt when it cannot
/// be asked.
std::optional<uint64_t> FreeBytesOf(const std::string& hostFolder);

} // namespace platform::host
