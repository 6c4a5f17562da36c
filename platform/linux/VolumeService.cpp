/*
 * Gives out the 26 drive letters by merging simulated drives with the volumes found in the mount
 * table. Every public query takes the mutex and brings the shared slot table up to date before
 * reading it; the table is rebuilt on the first query and afterwards when the mount source reports
 * a change. The methods ending in Locked expect the mutex to be held already. Free space is asked
 * of the file system only after the lock is released, so a slow disk does not hold up the other
 * queries.
 */
#include "platform/linux/VolumeService.h"

#include "platform/linux/MountInfo.h"
#include "platform/linux/SimulatedDrives.h"
#include "platform/linux/SysBlock.h"
#include "platform/linux/VolumeScan.h"

#include <atomic>
#include <cstdlib>
#include <unistd.h>

namespace platform {

namespace {
std::atomic<uint64_t> g_mountTableReads{0};
} // namespace

uint64_t MountTableReads() {
    return g_mountTableReads.load(std::memory_order_relaxed);
}

namespace host {

VolumeServiceConfig ConfigFromEnvironment() {
    VolumeServiceConfig config;
    const char* only = std::getenv("KOLVA_DRIVES_ONLY");
    // Only the exact value "1" turns detection off; with anything else, or nothing, the mount
    // table is used.
    if (!(only && std::string_view(only) == "1")) {
        config.mounts = std::make_unique<ProcMountTableSource>();
    }
    const char* drives = std::getenv("KOLVA_DRIVES");
    const char* home = std::getenv("HOME");
    // With a null buffer glibc allocates the path itself, so it is freed once the drives are
    // parsed. On failure it is null, which is parsed as an empty string.
    char* cwd = getcwd(nullptr, 0);
    config.simulated = ParseSimulatedDrives(drives ? drives : "", home ? home : "", cwd ? cwd : "").drives;
    std::free(cwd);
    return config;
}

VolumeService::VolumeService(VolumeServiceConfig config) : m_config(std::move(config)) {}

void VolumeService::RefreshLocked() {
    // Without a mount source there is nothing to watch, so the first result stands for the whole
    // run.
    if (m_loaded && !(m_config.mounts && m_config.mounts->Changed())) {
        return;
    }
    uint32_t reserved = 0;
    for (const auto& drive : m_config.simulated) {
        // Bit 0 stands for A:, so a simulated D: sets bit 3 (value 8). The letter must lie in 'A'
        // to 'Z', since it also indexes m_slots below.
        reserved |= 1u << (drive.letter - 'A');
    }
    std::vector<VolumeCandidate> candidates;
    if (m_config.mounts) {
        if (auto text = m_config.mounts->Read()) {
            g_mountTableReads.fetch_add(1, std::memory_order_relaxed);
            SysBlock sysBlock(m_config.sysRoot);
            ScanSources sources;
            sources.sysBlock = &sysBlock;
            if (m_config.resolveMountSources) {
                sources.deviceOfSource = BlockDeviceOf;
            }
            sources.labels = ReadLabels(m_config.labelFolder);
            candidates = ScanVolumes(ParseMountInfo(*text), sources);
        }
        if (candidates.empty() || candidates.front().volumeClass != VolumeClass::Root) {
            // Without a readable table the root file system is still there, as C:.
            VolumeCandidate root;
            root.key = "root";
            root.volumeClass = VolumeClass::Root;
            root.entry.driveType = DRIVE_FIXED;
            // Filled rather than copied from a literal: GCC 12 misreads the inlined copy under -O3
            // as an overlapping memcpy (-Wrestrict).
            root.entry.hostFolder.assign(1, '/');
            candidates.insert(candidates.begin(), std::move(root));
        }
    }
    m_slots = m_letters.Assign(candidates, reserved);
    // Written after the assignment, so a simulated drive holds its letter whatever was detected.
    for (const auto& drive : m_config.simulated) {
        m_slots[drive.letter - 'A'] = drive;
    }
    m_loaded = true;
}

std::optional<VolumeEntry> VolumeService::EntryLocked(int index) {
    if (index < 0 || index >= 26) {
        return std::nullopt;
    }
    RefreshLocked();
    return m_slots[index];
}

uint32_t VolumeService::GetLogicalDrives() {
    std::lock_guard lock(m_mutex);
    RefreshLocked();
    uint32_t mask = 0;
    for (int index = 0; index < 26; ++index) {
        if (m_slots[index]) {
            mask |= 1u << index;
        }
    }
    return mask;
}

std::optional<VolumeEntry> VolumeService::GetVolume(int index) {
    std::lock_guard lock(m_mutex);
    return EntryLocked(index);
}

std::vector<VolumeEntry> VolumeService::GetVolumes() {
    std::lock_guard lock(m_mutex);
    RefreshLocked();
    std::vector<VolumeEntry> volumes;
    for (int index = 0; index < 26; ++index) {
        if (m_slots[index]) {
            volumes.push_back(*m_slots[index]);
            // The position in the table decides the letter: slot 3 is reported as D:.
            volumes.back().letter = static_cast<char>('A' + index);
        }
    }
    return volumes;
}

std::optional<DiskGeometry> VolumeService::GetDiskFreeSpace(int index) {
    std::optional<VolumeEntry> entry;
    {
        std::lock_guard lock(m_mutex);
        entry = EntryLocked(index);
    }
    if (!entry || !entry->hasMedium || entry->hostFolder.empty()) {
        return std::nullopt;
    }
    if (entry->driveType == DRIVE_REMOTE) {
        // A server that does not answer must not hold up the caller for good.
        return GeometryOfRemoteFolder(entry->hostFolder, std::chrono::seconds(2));
    }
    return GeometryOfFolder(entry->hostFolder);
}

} // namespace host

template <> IVolumeService& ServiceDefault<IVolumeService>::Instance() {
    // Built on first use, so KOLVA_DRIVES is read once for the service and later changes to it
    // have no effect here.
    static host::VolumeService service(host::ConfigFromEnvironment());
    return service;
}

std::vector<std::string> MalformedDriveEntries() {
    const char* drives = std::getenv("KOLVA_DRIVES");
    const char* home = std::getenv("HOME");
    return host::ParseSimulatedDrives(drives ? drives : "", home ? home : "", "/").malformed;
}

} // namespace platform
