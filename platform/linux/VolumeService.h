#pragma once

#include "platform/Volumes.h"
#include "platform/linux/LetterTable.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform::host {

/// Where the mount table comes from: /proc/self/mountinfo in the program, a script in tests.
class IMountTableSource {
public:
    virtual ~IMountTableSource() = default;
    /// True when the table may have changed since it was last read.
    virtual bool Changed() = 0;
    /// The whole table as text; nullopt when it cannot be read.
    virtual std::optional<std::string> Read() = 0;
};

/// /proc/self/mountinfo, held open: the kernel flags it (POLLPRI) on every mount and unmount, so an
/// unchanged table costs one poll() and no read.
class ProcMountTableSource final : public IMountTableSource {
public:
    explicit ProcMountTableSource(const char* path = "/proc/self/mountinfo");
    ~ProcMountTableSource() override;
    ProcMountTableSource(const ProcMountTableSource&) = delete;
    ProcMountTableSource& operator=(const ProcMountTableSource&) = delete;
    bool Changed() override;
    std::optional<std::string> Read() override;

private:
    int m_fd = -1;
};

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

/// Free-space figures in the shape of GetDiskFreeSpace: 512-byte sectors, clusters of the file
/// system's fragment size, scaled up so that the cluster counts fit 32 bits.
DiskGeometry ScaleGeometry(uint64_t fragmentSize, uint64_t totalFragments, uint64_t freeFragments);

class VolumeService final : public IVolumeService {
public:
    explicit VolumeService(VolumeServiceConfig config);

    uint32_t GetLogicalDrives() override;
    std::optional<VolumeEntry> GetVolume(int index) override;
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
