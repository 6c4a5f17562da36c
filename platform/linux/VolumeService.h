#pragma once

#include "platform/Volumes.h"
#include "platform/linux/LetterTable.h"
#include "platform/linux/MountTableSource.h"
#include "platform/linux/VolumeSources.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

struct VolumeServiceConfig {
    std::unique_ptr<IMountTableSource> mounts; ///< null: no detected drives
    std::string sysRoot = "/sys";
    std::string labelFolder = "/dev/disk/by-label";
    bool resolveMountSources = true; ///< stat() "/dev/..." sources of anonymous-device mounts
    std::vector<VolumeEntry> simulated;
};

/// The configuration of the program: the real system plus KOLVA_DRIVES, or only the latter when
/// KOLVA_DRIVES_ONLY=1.
VolumeServiceConfig ConfigFromEnvironment();

class VolumeService final : public IVolumeService {
public:
    explicit VolumeService(VolumeServiceConfig config);

    uint32_t GetLogicalDrives() override;
    std::optional<VolumeEntry> GetVolume(int index) override;
    std::vector<VolumeEntry> GetVolumes() override;
    std::optional<DiskGeometry> GetDiskFreeSpace(int index) override;

private:
    void RefreshLocked();
    std::optional<VolumeEntry> EntryLocked(int index);

    std::mutex m_mutex;
    VolumeServiceConfig m_config;
    bool m_loaded = false;
    LetterTable m_letters;
    LetterSlots m_slots;
};

} // namespace platform::host
