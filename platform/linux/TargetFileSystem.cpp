/*
 * Finds out which file system holds a folder and answers what it can store. FactsOfFolder picks
 * the mount, recognises the FAT family from the mount's type, or for "fuseblk" from udev's record
 * and then the boot sector, and fills the gaps from statvfs. The checks on names, sizes and space
 * work from those facts alone, so facts gathered once serve many files. Sources that cannot be
 * read turn into empty strings or zeros, which lead to a less exact answer instead of an error.
 */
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

// The size test comes first because substr throws when the offset lies past the end; a sector cut
// short simply does not match.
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
    // The file is named after the device number, such as "b8:17" for 8:17. If it cannot be opened,
    // the loop reads nothing and the result is empty.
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
    // O_NONBLOCK keeps the open from waiting on a device that is not ready, and O_NOCTTY keeps a
    // terminal from becoming the controlling one. Without read permission on the device the result
    // is empty.
    int fd = open(device.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return {};
    }
    std::string sector(kBootSectorBytes, '\0');
    ssize_t n = pread(fd, sector.data(), sector.size(), 0);
    close(fd);
    return n > 0 ? sector.substr(0, static_cast<size_t>(n)) : std::string();
}

// Counts what FAT and exFAT limit: a four-byte sequence needs a surrogate pair, so "a" plus one
// emoji is 5 bytes but 3 units. Where no sequence is recognised, one byte counts as one unit,
// which also keeps the loop moving.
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
    // The size test guards the reads at 510 and 511. The FAT32 label sits at 82 rather than 54
    // because its parameter block is longer.
    bool signed_ = sector.size() >= kBootSectorBytes && static_cast<unsigned char>(sector[510]) == 0x55 &&
                   static_cast<unsigned char>(sector[511]) == 0xAA;
    if (signed_ && (HasAt(sector, 54, "FAT12   ") || HasAt(sector, 54, "FAT16   ") ||
                    HasAt(sector, 54, "FAT     ") || HasAt(sector, 82, "FAT32   "))) {
        return FatKind::Fat;
    }
    return FatKind::None;
}

uint64_t ClusterBytesOfBootSector(std::string_view sector) {
    auto byteAt = [&](size_t offset) { return static_cast<unsigned char>(sector[offset]); };
    switch (FatKindOfBootSector(sector)) {
    case FatKind::ExFat:
        // Sizes as powers of two: bytes per sector, then sectors per cluster.
        if (sector.size() > 109 && byteAt(108) + byteAt(109) < 64) {
            // The sum is held below 64 because a wider shift of a 64-bit value is undefined.
            // Shifts of 9 and 6 give 1 << 15 = 32768 bytes.
            return uint64_t{1} << (byteAt(108) + byteAt(109));
        }
        return 0;
    case FatKind::Fat:
        // FatKind::Fat implies a full 512-byte sector, so these reads need no check. The sector
        // size is little-endian: bytes 0x00 and 0x02 give 512, and 64 sectors per cluster make
        // 32768.
        return (uint64_t{byteAt(11)} + (uint64_t{byteAt(12)} << 8)) * byteAt(13);
    case FatKind::None:
        break;
    }
    return 0;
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
    return MountHoldingRealPath(mounts, RealPath(hostPath));
}

// The result points into `mounts`, so that vector must outlive it and stay unchanged.
const MountRecord* MountHoldingRealPath(const std::vector<MountRecord>& mounts, const std::string& real) {
    struct stat info {};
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
        // A matching device outranks a longer mount point; among equals the longer one wins. All
        // candidates are prefixes of the same path, so comparing lengths is enough. With >=, the
        // later of two records for one mount point is taken.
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
    std::string bootSector;
    if (const MountRecord* mount = MountHolding(mounts, hostFolder)) {
        bool byDevice = mount->fsType == "fuseblk";
        bootSector = byDevice ? BootSectorOf(mount->source) : std::string();
        facts.fat =
            FatKindOfMount(mount->fsType, byDevice ? UdevFileSystemType(*mount) : std::string(), bootSector);
    }
    struct statvfs info {};
    const bool asked = statvfs(hostFolder.c_str(), &info) == 0;
    if (facts.fat != FatKind::None) {
        // Set by hand because CheckTargetName counts UTF-16 units here, while f_namemax is used as
        // a byte count for other file systems.
        facts.nameMax = kFatLongestName;
        // The kernel's FAT drivers give the cluster as the block size; a FUSE driver may give a smaller
        // unit, which is still the best known where the device cannot be read.
        facts.clusterBytes = ClusterBytesOfBootSector(bootSector);
        // This is also the usual way for a "vfat" or "exfat" mount, since the boot sector is read
        // for "fuseblk" alone.
        if (facts.clusterBytes == 0 && asked) {
            facts.clusterBytes = info.f_bsize;
        }
    } else if (asked && info.f_namemax > 0) {
        facts.nameMax = static_cast<size_t>(info.f_namemax);
    }
    return facts;
}

NameProblem CheckTargetName(std::string_view name, const TargetFacts& facts) {
    if (facts.fat == FatKind::None) {
        return name.size() > facts.nameMax ? NameProblem::TooLong : NameProblem::None;
    }
    for (char c : name) {
        // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative, and so as control
        // characters, where char is signed.
        if (static_cast<unsigned char>(c) < 0x20 ||
            std::string_view("\"*:<>?|\\").find(c) != std::string_view::npos) {
            return NameProblem::ForbiddenCharacters;
        }
    }
    return Utf16Length(name) > facts.nameMax ? NameProblem::TooLong : NameProblem::None;
}

// 4294967295 bytes still fit on FAT, 4294967296 do not; exFAT has no limit here.
bool TooLargeForTarget(uint64_t size, const TargetFacts& facts) {
    return facts.fat == FatKind::Fat && size > kFatLargestFile;
}

uint64_t SpaceForFile(uint64_t size, const TargetFacts& facts) {
    if (facts.fat == FatKind::None || facts.clusterBytes == 0) {
        return size;
    }
    // Dividing first avoids the overflow that adding clusterBytes - 1 to a huge size could cause.
    // With 32768-byte clusters, 1 byte takes 32768, 32769 bytes take 65536 and an empty file takes
    // 0.
    return (size / facts.clusterBytes + (size % facts.clusterBytes != 0 ? 1 : 0)) * facts.clusterBytes;
}

uint64_t SpaceForFolder(const TargetFacts& facts) {
    return facts.fat == FatKind::None ? 0 : facts.clusterBytes;
}

std::optional<uint64_t> FreeBytesOf(const std::string& hostFolder) {
    struct statvfs info {};
    if (statvfs(hostFolder.c_str(), &info) != 0) {
        return std::nullopt;
    }
    // statvfs counts blocks in f_frsize units; f_bsize stands in when that is 0. f_bavail leaves
    // out the blocks reserved for privileged users.
    const uint64_t unit = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    return static_cast<uint64_t>(info.f_bavail) * unit;
}

} // namespace platform::host
