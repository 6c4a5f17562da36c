#pragma once

#include "platform/Service.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Drive letters over Linux mounts: C: is "/", removable and other user-visible volumes take D: on,
// simulated drives come from KOLVA_DRIVES.
namespace platform {

enum : unsigned {
    DRIVE_UNKNOWN = 0,
    DRIVE_NO_ROOT_DIR = 1,
    DRIVE_REMOVABLE = 2,
    DRIVE_FIXED = 3,
    DRIVE_REMOTE = 4,
    DRIVE_CDROM = 5,
    DRIVE_RAMDISK = 6,
};

/// What the volume table knows of one drive letter.
struct VolumeEntry {
    char letter = 0;                    ///< 'A'..'Z'
    unsigned driveType = DRIVE_UNKNOWN; ///< DRIVE_*
    bool floppy = false;                ///< a floppy drive (removable, floppy type name)
    bool hasMedium = true;              ///< false for an empty card-reader slot
    std::string hostFolder;             ///< the mount folder on the host (UTF-8), empty without medium
    std::string label;                  ///< volume label (UTF-8), may be empty
};

/// Free-space answer of a ready medium.
struct DiskGeometry {
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t freeClusters = 0;
    uint32_t totalClusters = 0;
};

/// The volume table: which letters are in use and what is behind each.
class IVolumeService {
public:
    virtual ~IVolumeService() = default;
    /// Bit mask of the letters in use, bit 0 for A.
    virtual uint32_t GetLogicalDrives() = 0;
    /// The volume behind a letter index (0 = A .. 25 = Z); nullopt when the letter is not in use.
    virtual std::optional<VolumeEntry> GetVolume(int index) = 0;
    /// Every letter in use with its volume, in letter order, from one look at the table: what a walk
    /// over all letters should ask, since each question above may look at the system's table again.
    virtual std::vector<VolumeEntry> GetVolumes();
    /// Geometry of the medium; nullopt when the drive is not ready (no medium, folder missing).
    virtual std::optional<DiskGeometry> GetDiskFreeSpace(int index) = 0;
};

/// The Linux volume table; defined beside it.
template <> IVolumeService& ServiceDefault<IVolumeService>::Instance();

inline IVolumeService& Volumes() {
    return GetService<IVolumeService>();
}
using ScopedVolumeService = ScopedService<IVolumeService>;

/// How many times the system's mount table has been read and parsed (benchmarks print it).
uint64_t MountTableReads();
/// How many threads the free-space questions to network drives have started (benchmarks print it).
uint64_t GeometryThreadsStarted();
/// The entries of KOLVA_DRIVES that were skipped as malformed, as written, so that a front end can
/// name each in a warning.
std::vector<std::string> MalformedDriveEntries();

/// The word that names a kind of drive in KOLVA_DRIVES ("removable", "fixed", "cdrom", "floppy",
/// "remote"); empty for a kind that has none.
std::string_view DriveKindWord(unsigned driveType, bool floppy);

/// Letter index of a drive path ("e:\x" -> 4), -1 when it does not begin with a letter and a colon.
int DriveIndexOf(std::string_view path);

// Win32-shaped calls over the installed volume service. Roots are "X:\".
uint32_t GetLogicalDrives();
unsigned GetDriveTypeA(std::string_view root);
bool GetDiskFreeSpaceA(std::string_view root, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                       uint32_t* freeClusters, uint32_t* totalClusters);
/// The shell's type name of a drive in the ANSI code page ("リムーバブル ディスク" ...); empty on failure.
std::string GetDriveTypeName(std::string_view root);

} // namespace platform
