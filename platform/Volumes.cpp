/*
 * Answers Win32-shaped questions about drive roots from the installed volume service. Each call
 * that takes a root turns it into a letter index, asks Volumes() about that index and shapes the
 * answer; a root without a letter and a letter without an answer both end in the call's failure
 * value. Nothing is cached here, so a service installed by ScopedService takes effect at the next
 * call.
 */
#include "platform/Volumes.h"

#include "platform/CodePage.h"

namespace platform {

namespace {
// The letter index of a root, -1 when it names no drive.
int RootIndex(std::string_view root) {
    return DriveIndexOf(root);
}
} // namespace

int DriveIndexOf(std::string_view path) {
    // Only the first two bytes count, so "e:", "e:\" and "e:\x" all give 4.
    if (path.size() < 2 || path[1] != ':') {
        return -1;
    }
    char letter = path[0];
    if (letter >= 'A' && letter <= 'Z') {
        return letter - 'A';
    }
    if (letter >= 'a' && letter <= 'z') {
        return letter - 'a';
    }
    return -1;
}

std::vector<VolumeEntry> IVolumeService::GetVolumes() {
    std::vector<VolumeEntry> volumes;
    // Inside the class this name means the member, so the mask comes from this object and not from
    // the installed service.
    const uint32_t mask = GetLogicalDrives();
    for (int index = 0; index < 26; ++index) {
        if ((mask & (uint32_t{1} << index)) == 0) {
            continue;
        }
        // The mask and the volume are separate questions, so a letter without a volume by now is
        // skipped.
        if (std::optional<VolumeEntry> volume = GetVolume(index)) {
            volume->letter = static_cast<char>('A' + index);
            volumes.push_back(std::move(*volume));
        }
    }
    return volumes;
}

uint32_t GetLogicalDrives() {
    return Volumes().GetLogicalDrives();
}

unsigned GetDriveTypeA(std::string_view root) {
    int index = RootIndex(root);
    if (index < 0) {
        return DRIVE_NO_ROOT_DIR;
    }
    auto volume = Volumes().GetVolume(index);
    return volume ? volume->driveType : DRIVE_NO_ROOT_DIR;
}

bool GetDiskFreeSpaceA(std::string_view root, uint32_t* sectorsPerCluster, uint32_t* bytesPerSector,
                       uint32_t* freeClusters, uint32_t* totalClusters) {
    int index = RootIndex(root);
    if (index < 0) {
        return false;
    }
    auto geometry = Volumes().GetDiskFreeSpace(index);
    if (!geometry) {
        return false;
    }
    // Each output may be null, and none is written when the call fails.
    if (sectorsPerCluster) {
        *sectorsPerCluster = geometry->sectorsPerCluster;
    }
    if (bytesPerSector) {
        *bytesPerSector = geometry->bytesPerSector;
    }
    if (freeClusters) {
        *freeClusters = geometry->freeClusters;
    }
    if (totalClusters) {
        *totalClusters = geometry->totalClusters;
    }
    return true;
}

std::string GetDriveTypeName(std::string_view root) {
    int index = RootIndex(root);
    if (index < 0) {
        return {};
    }
    auto volume = Volumes().GetVolume(index);
    if (!volume) {
        return {};
    }
    // Tested before the type, since a floppy drive also counts as removable and would get that
    // name.
    if (volume->floppy) {
        return Ansi("フロッピー ディスク ドライブ");
    }
    switch (volume->driveType) {
    case DRIVE_REMOVABLE:
        return Ansi("リムーバブル ディスク");
    case DRIVE_CDROM:
        return Ansi("CD ドライブ");
    case DRIVE_REMOTE:
        return Ansi("ネットワーク ドライブ");
    case DRIVE_RAMDISK:
        return Ansi("RAM ディスク");
    default:
        return Ansi("ローカル ディスク");
    }
}

} // namespace platform
