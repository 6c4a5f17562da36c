#pragma once

#include "platform/Volumes.h"

#include <string>
#include <string_view>
#include <vector>

// Drives made up from the environment, as `subst` makes them on Windows:
// KOLVA_DRIVES='P=removable:$HOME/psp-stick;E=empty;D=fixed:/srv/data'.
namespace platform::host {

struct SimulatedDrives {
    std::vector<VolumeEntry> drives;    ///< letter set, in the order given
    std::vector<std::string> malformed; ///< entries that were skipped, as written
};

/// Parses the entries; `home` replaces a leading "$HOME", "${HOME}" or "~" of a folder, and a relative
/// folder is taken from `workingFolder`. An entry naming a letter already given is malformed.
SimulatedDrives ParseSimulatedDrives(std::string_view text, std::string_view home,
                                     std::string_view workingFolder);

} // namespace platform::host
