#include "platform/linux/VolumeService.h"

#include "platform/linux/MountInfo.h"
#include "platform/linux/SimulatedDrives.h"
#include "platform/linux/SysBlock.h"
#include "platform/linux/VolumeScan.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform {

namespace {
std::atomic<uint64_t> g_mountTableReads{0};
} // namespace

uint64_t MountTableReads() {
    return g_mountTableReads.load(std::memory_order_relaxed);
}

namespace host {

namespace {

std::optional<DeviceNumber> BlockDeviceOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) {
        return std::nullopt;
    }
    return DeviceNumber{major(info.st_rdev), minor(info.st_rdev)};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// udev writes unsafe bytes of a label as "\xNN".
std::string DecodeUdevName(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' && HexDigit(name[i + 2]) >= 0 &&
            HexDigit(name[i + 3]) >= 0) {
            out += static_cast<char>(HexDigit(name[i + 2]) * 16 + HexDigit(name[i + 3]));
            i += 3;
        } else {
            out += name[i];
        }
    }
    return out;
}

std::map<DeviceNumber, std::string> ReadLabels(const std::string& folder) {
    std::map<DeviceNumber, std::string> labels;
    DIR* dir = opendir(folder.c_str());
    if (!dir) {
        return labels;
    }
    while (dirent* entry = readdir(dir)) {
        std::string name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        if (auto device = BlockDeviceOf(folder + "/" + name)) {
            labels[*device] = DecodeUdevName(name);
        }
    }
    closedir(dir);
    return labels;
}

} // namespace

ProcMountTableSource::ProcMountTableSource(const char* path) : m_fd(open(path, O_RDONLY | O_CLOEXEC)) {}

ProcMountTableSource::~ProcMountTableSource() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

bool ProcMountTableSource::Changed() {
    if (m_fd < 0) {
        return false;
    }
    pollfd request{m_fd, POLLPRI, 0};
    return poll(&request, 1, 0) > 0 && (request.revents & (POLLPRI | POLLERR));
}

std::optional<std::string> ProcMountTableSource::Read() {
    if (m_fd < 0 || lseek(m_fd, 0, SEEK_SET) != 0) {
        return std::nullopt;
    }
    std::string text;
    char buffer[16384];
    for (;;) {
        ssize_t n = read(m_fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return std::nullopt;
        }
        if (n == 0) {
            return text;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
}

VolumeServiceConfig ConfigFromEnvironment() {
    VolumeServiceConfig config;
    const char* only = std::getenv("KOLVA_DRIVES_ONLY");
    if (!(only && std::string_view(only) == "1")) {
        config.mounts = std::make_unique<ProcMountTableSource>();
    }
    const char* drives = std::getenv("KOLVA_DRIVES");
    const char* home = std::getenv("HOME");
    char* cwd = getcwd(nullptr, 0);
    config.simulated = ParseSimulatedDrives(drives ? drives : "", home ? home : "", cwd ? cwd : "").drives;
    std::free(cwd);
    return config;
}

DiskGeometry ScaleGeometry(uint64_t fragmentSize, uint64_t totalFragments, uint64_t freeFragments) {
    constexpr uint64_t kSector = 512;
    constexpr uint64_t kLimit = 0xFFFFFFFFu;
    uint64_t sectorsPerCluster = std::max<uint64_t>(1, fragmentSize / kSector);
    auto clusters = [&](uint64_t fragments) {
        return fragmentSize >= kSector ? fragments : fragments * fragmentSize / kSector;
    };
    uint64_t total = clusters(totalFragments);
    uint64_t free = std::min(clusters(freeFragments), total);
    while (total > kLimit || sectorsPerCluster > kLimit) {
        sectorsPerCluster *= 2;
        total /= 2;
        free /= 2;
    }
    DiskGeometry geometry;
    geometry.sectorsPerCluster = static_cast<uint32_t>(std::min(sectorsPerCluster, kLimit));
    geometry.bytesPerSector = static_cast<uint32_t>(kSector);
    geometry.totalClusters = static_cast<uint32_t>(total);
    geometry.freeClusters = static_cast<uint32_t>(free);
    return geometry;
}

VolumeService::VolumeService(VolumeServiceConfig config) : m_config(std::move(config)) {}

void VolumeService::RefreshLocked() {
    if (m_loaded && !(m_config.mounts && m_config.mounts->Changed())) {
        return;
    }
    uint32_t reserved = 0;
    for (const auto& drive : m_config.simulated) {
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
            root.entry.hostFolder = "/";
            candidates.insert(candidates.begin(), std::move(root));
        }
    }
    m_slots = m_letters.Assign(candidates, reserved);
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

std::optional<DiskGeometry> VolumeService::GetDiskFreeSpace(int index) {
    std::optional<VolumeEntry> entry;
    {
        std::lock_guard lock(m_mutex);
        entry = EntryLocked(index);
    }
    if (!entry || !entry->hasMedium || entry->hostFolder.empty()) {
        return std::nullopt;
    }
    struct stat folder {};
    struct statvfs info {};
    if (stat(entry->hostFolder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode) ||
        statvfs(entry->hostFolder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    uint64_t fragment = info.f_frsize ? info.f_frsize : info.f_bsize;
    return ScaleGeometry(fragment, info.f_blocks, info.f_bavail);
}

} // namespace host

template <> IVolumeService& ServiceDefault<IVolumeService>::Instance() {
    static host::VolumeService service(host::ConfigFromEnvironment());
    return service;
}

std::vector<std::string> MalformedDriveEntries() {
    const char* drives = std::getenv("KOLVA_DRIVES");
    const char* home = std::getenv("HOME");
    return host::ParseSimulatedDrives(drives ? drives : "", home ? home : "", "/").malformed;
}

} // namespace platform
