#pragma once

#include "platform/Volumes.h"
#include "platform/linux/VolumeScan.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

// Hands out drive letters to detected volumes and remembers them for the run, so that a volume keeps
// its letter while others come and go.
namespace platform::host {

using LetterSlots = std::array<std::optional<VolumeEntry>, 26>;

class LetterTable {
public:
    /// Letters for the candidates, which come in the order letters are given out. Letters set in
    /// `reserved` (bit 0 for A) are not given out. A volume seen before gets its letter again when that
    /// letter is free, as does a medium in a slot that had one, but never at the cost of a volume that
    /// holds its letter from the last assignment; the root takes C:, floppy drives A: and B:, every
    /// other volume the lowest free letter from D:.
    LetterSlots Assign(const std::vector<VolumeCandidate>& candidates, uint32_t reserved);

private:
    std::map<std::string, int> m_held; ///< the letters of the last assignment
    std::map<std::string, int> m_byKey;
    std::map<std::string, int> m_bySlot;
};

} // namespace platform::host
