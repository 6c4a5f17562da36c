#pragma once

#include "platform/Volumes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace fakes {

/// A volume table set up by the test: letters mapped onto folders, each with its type and readiness.
/// Counts the queries so that a test can tell what was asked.
class FakeVolumes final : public platform::IVolumeService {
public:
    /// A ready drive of the given type over a host folder.
    FakeVolumes& Add(char letter, unsigned driveType, std::string hostFolder);
    /// A removable drive with no medium (an empty card-reader slot).
    FakeVolumes& AddEmpty(char letter);
    /// A floppy drive (removable, floppy type name) over a host folder.
    FakeVolumes& AddFloppy(char letter, std::string hostFolder);
    /// Makes a drive answer the free-space query with the given geometry (zero fields for insane media)
    /// or fail it (nullopt).
    FakeVolumes& SetGeometry(char letter, std::optional<platform::DiskGeometry> geometry);
    FakeVolumes& Remove(char letter);

    uint32_t GetLogicalDrives() override;
    std::optional<platform::VolumeEntry> GetVolume(int index) override;
    std::optional<platform::DiskGeometry> GetDiskFreeSpace(int index) override;

    int freeSpaceQueries = 0;

private:
    struct Slot {
        std::optional<platform::VolumeEntry> entry;
        std::optional<platform::DiskGeometry> geometry;
    };
    std::array<Slot, 26> m_slots;
};

} // namespace fakes
