#include "platform/linux/TargetFileSystem.h"

#include "platform/Utf8.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/MountTableSource.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace platform::host {

namespace {

constexpr size_t kBootSectorBytes = 512;
constexpr uint64_t kFatLargestFile = 0xFFFFFFFFull;
constexpr size_t kFatLongestName = 255;

bool HasAt(std::string_view bytes, size_t offset, std::string_view text) {
    return bytes.size() >= offset + text.size() && bytes.substr(offset, text.size()) == text;
}

FatKind FatKindOfTypeName(std::string_view type) {
    if (type == "vfat" || type == "msdos" || type == "fuse.fusefat") {
        return FatKind::Fat;
    }
    if (type == "exfat" || type == "fuse.exfat" || type == "fuse.exfat-fuse") {
        return FatKind::ExFat;
    }
    return FatKind::None;
}

// The file system type that udev found on a block device, when udev keeps its database.
std::string UdevFileSystemType(const MountRecord& mount) {
    std::ifstream in("/run/udev/data/b" + std::to_string(mount.major) + ":" + std::to_string(mount.minor));
    std::string line;
    constexpr std::string_view kKey = "E:ID_FS_TYPE=";
    while (std::getline(in, line)) {
        if (line.compare(0, kKey.size(), kKey) == 0) {
            return line.substr(kKey.size());
        }
    }
    return {};
}

std::string BootSectorOf(const std::string& device) {
    if (device.compare(0, 5, "/dev/") != 0) {
        return {};
    }
    int fd = open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    std::string sector(kBootSectorBytes, '\0');
    ssize_t n = pread(fd, sector.data(), sector.size(), 0);
    close(fd);
    return n > 0 ? sector.substr(0, static_cast<size_t>(n)) : std::string();
}

size_t Utf16Length(std::string_view name) {
    size_t units = 0;
    for (size_t pos = 0; pos < name.size();) {
        size_t length = utf8::SequenceLength(name, pos);
        if (length == 0) {
            ++units;
            ++pos;
            continue;
        }
        units += length == 4 ? 2 : 1;
        pos += length;
    }
    return units;
}

} // namespace

FatKind FatKindOfBootSector(std::string_view sector) {
    if (HasAt(sector, 3, "EXFAT   ")) {
        return FatKind::ExFat;
    }
    bool signed_ = sector.size() >= kBootSectorBytes && static_cast<unsigned char>(sector[510]) == 0x55 &&
                   static_cast<unsigned char>(sector[511]) == 0xAA;
    if (signed_ && (HasAt(sector, 54, "FAT12   ") || HasAt(sector, 54, "FAT16   ") ||
                    HasAt(sector, 54, "FAT     ") || HasAt(sector, 82, "FAT32   "))) {
        return FatKind::Fat;
    }
    return FatKind::None;
}

FatKind FatKindOfMount(std::string_view fsType, std::string_view deviceType, std::string_view bootSector) {
    if (fsType != "fuseblk") {
        return FatKindOfTypeName(fsType);
    }
    FatKind kind = FatKindOfTypeName(deviceType);
    return kind != FatKind::None ? kind : FatKindOfBootSector(bootSector);
}

std::vector<MountRecord> CurrentMounts() {
    ProcMountTableSource source;
    auto text = source.Read();
    return text ? ParseMountInfo(*text) : std::vector<MountRecord>();
}

const MountRecord* MountHolding(const std::vector<MountRecord>& mounts, const std::string& hostPath) {
    struct stat info {};
    const std::string real = RealPath(hostPath);
    if (real.empty() || stat(real.c_str(), &info) != 0) {
        return nullptr;
    }
    const MountRecord* best = nullptr;
    bool bestSameDevice = false;
    for (const auto& mount : mounts) {
        if (!IsSameOrBelow(real, mount.mountPoint)) {
            continue;
        }
        // A file system whose files carry other device numbers than its mount (btrfs subvolumes) is
        // still found by its mount point.
        bool sameDevice = major(info.st_dev) == mount.major && minor(info.st_dev) == mount.minor;
        if (best == nullptr || (sameDevice && !bestSameDevice) ||
            (sameDevice == bestSameDevice && mount.mountPoint.size() >= best->mountPoint.size())) {
            best = &mount;
            bestSameDevice = sameDevice;
        }
    }
    return best;
}

TargetFacts FactsOfFolder(const std::string& hostFolder, const std::vector<MountRecord>& mounts) {
    TargetFacts facts;
    if (const MountRecord* mount = MountHolding(mounts, hostFolder)) {
        bool byDevice = mount->fsType == "fuseblk";
        facts.fat = FatKindOfMount(mount->fsType, byDevice ? UdevFileSystemType(*mount) : std::string(),
                                   byDevice ? BootSectorOf(mount->source) : std::string());
    }
    struct statvfs info {};
    if (facts.fat != FatKind::None) {
        facts.nameMax = kFatLongestName;
    } else if (statvfs(hostFolder.c_str(), &info) == 0 && info.f_namemax > 0) {
        facts.nameMax = static_cast<size_t>(info.f_namemax);
    }
    return facts;
}

NameProblem CheckTargetName(std::string_view name, const TargetFacts& facts) {
    if (facts.fat == FatKind::None) {
        return name.size() > facts.nameMax ? NameProblem::TooLong : NameProblem::None;
    }
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\"*:<>?|\\").find(c) != std::string_view::npos) {
            return NameProblem::ForbiddenCharacters;
        }
    }
    return Utf16Length(name) > facts.nameMax ? NameProblem::TooLong : NameProblem::None;
}

bool TooLargeForTarget(uint64_t size, const TargetFacts& facts) {
    return facts.fat == FatKind::Fat && size > kFatLargestFile;
}

} // namespace platform::host
