#pragma once

#include <optional>
#include <string>
#include <vector>

// Ejecting a drive as the desktop does: what is written goes to the medium, then the volume is
// unmounted, so that the stick can be pulled out without losing anything.
namespace platform::host {

/// Why a volume was not ejected.
enum class EjectFailure {
    None,
    NotMounted,   ///< nothing is mounted at the drive's folder (a simulated drive over a plain folder)
    Busy,         ///< a program still has a file or folder of it open
    NotPermitted, ///< this user may not unmount it
    WriteFailed,  ///< what was written could not all be put on the medium
    Failed,       ///< another reason, in the system's words
};

struct EjectOutcome {
    EjectFailure failure = EjectFailure::None;
    /// For Failed and WriteFailed, the system's words (UTF-8).
    std::string message;
    /// For Busy, the programs seen using the volume, as "name (PID)".
    std::vector<std::string> users;

    bool Ejected() const { return failure == EjectFailure::None; }
};

/// The ways of unmounting, in the order they are tried (tests leave some out).
struct EjectWays {
    bool volumeMonitor = true; ///< GIO's volume monitor, as the desktop's file managers eject
    /// Where no volume monitor serves the mount: a FUSE file system is unmounted by the first of these
    /// that is installed, any other by `unmounter`. Names are looked up in PATH and the system folders.
    std::vector<std::string> fuseUnmounters{"fusermount3", "fusermount"};
    std::string unmounter = "umount";
};

/// Writes out what the system holds for the volume mounted at `mountFolder` (a host path, the drive's
/// folder), then unmounts it: through GIO's volume monitor, which also powers a stick off where it can,
/// else with the unmount program of its kind. Blocks until done; run it off the window's thread.
EjectOutcome EjectVolume(const std::string& mountFolder, const EjectWays& ways = {});

/// What an unmount program's complaint (in the C locale) means; Failed with its first line otherwise.
EjectOutcome ClassifyUnmountError(const std::string& complaint);

/// The programs that have a file or a folder of mount `mountId` open, or work in one of its folders
/// (`mountFolder`), as "name (PID)"; at most `limit` of them.
std::vector<std::string> ProgramsUsingMount(unsigned mountId, const std::string& mountFolder,
                                            size_t limit = 5);

/// Unmounts through GIO's volume monitor; nullopt when GIO cannot be loaded or no volume monitor knows
/// the mount (the system's own monitor shows only mounts under /media, /run/media and the home folder).
std::optional<EjectOutcome> UnmountThroughVolumeMonitor(const std::string& mountFolder);

} // namespace platform::host
