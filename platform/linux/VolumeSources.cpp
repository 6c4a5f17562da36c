/*
 * Asks the system for the labels, device numbers and free space of volumes. Labels are keyed by
 * the device number that BlockDeviceOf finds, so they can be matched to mounts without comparing
 * paths. Free space goes from statvfs through ScaleGeometry into 32-bit figures, and the remote
 * variant runs the same GeometryOfFolder on worker threads with a time limit.
 */
#include "platform/linux/VolumeSources.h"

#include "platform/TextCodec.h"
#include "platform/linux/GeometryWorkers.h"

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>

namespace platform::host {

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
        // stat() follows the link to its device node; a dangling link, or one to something else,
        // gives no label.
        if (auto device = BlockDeviceOf(folder + "/" + name)) {
            // udev writes unsafe bytes of a label as "\xNN".
            labels[*device] = DecodeHexEscapes(name);
        }
    }
    closedir(dir);
    return labels;
}

std::optional<DeviceNumber> BlockDeviceOf(const std::string& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0 || !S_ISBLK(info.st_mode)) {
        return std::nullopt;
    }
    return DeviceNumber{major(info.st_rdev), minor(info.st_rdev)};
}

// A file system of 2^33 fragments of 4096 bytes starts at 8 sectors per cluster; two halvings of
// the count give 2^31 clusters of 32 sectors, the same 32 TiB.
DiskGeometry ScaleGeometry(uint64_t fragmentSize, uint64_t totalFragments, uint64_t freeFragments) {
    constexpr uint64_t kSector = 512;
    constexpr uint64_t kLimit = 0xFFFFFFFFu;
    uint64_t sectorsPerCluster = std::max<uint64_t>(1, fragmentSize / kSector);
    auto clusters = [&](uint64_t fragments) {
        // Fragments below 512 bytes are regrouped into whole sectors: 10 fragments of 256 bytes
        // make 5 clusters.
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

std::optional<DiskGeometry> GeometryOfFolder(const std::string& folder) {
    struct stat info {};
    struct statvfs space {};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || statvfs(folder.c_str(), &space) != 0) {
        return std::nullopt;
    }
    // The block counts of statvfs are in units of f_frsize; f_bsize stands in when that is 0.
    // f_bavail leaves out the blocks reserved for root.
    uint64_t fragment = space.f_frsize ? space.f_frsize : space.f_bsize;
    return ScaleGeometry(fragment, space.f_blocks, space.f_bavail);
}

std::optional<DiskGeometry> GeometryOfRemoteFolder(const std::string& folder,
                                                   std::chrono::milliseconds limit) {
    // Never destroyed: a question may still be under way when the program ends. Free space a second
    // old is fresh enough for telling whether a drive is ready.
    static auto* workers = new GeometryWorkers(GeometryOfFolder, std::chrono::seconds(1));
    return workers->Question(folder, limit);
}

} // namespace platform::host
