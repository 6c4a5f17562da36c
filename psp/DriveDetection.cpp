#include "psp/DriveDetection.h"

#include "platform/CodePage.h"
#include "platform/Volumes.h"
#include "platform/linux/VolumeOfPath.h"
#include "psp/PathHelpers.h"

#include <array>
#include <cstdint>

namespace {

constexpr int kDriveCount = 26;
constexpr int kDriveC = 2;

// The folders a PSP keeps on its memory stick, relative to the drive root, probed in this order.
constexpr std::array<std::string_view, 7> kMarkerFolders = {
    "MP_ROOT", "MP_ROOT\\100MNV01", "PSP", "PSP\\GAME", "PSP\\MUSIC", "PSP\\PHOTO", "PSP\\SAVEDATA",
};

// A floppy drive reports itself as removable, so its shell type name is what gives it away.
constexpr std::array<std::string_view, 2> kFloppyTypeNames = {"フロッピー", "ﾌﾛｯﾋﾟｰ"};

constexpr int kFreeSpaceFailedCount = -2;
constexpr int kFreeSpaceFailedPenalty = 5;

bool IsValidIndex(int index) {
    return index >= 0 && index < kDriveCount;
}

std::string RootOf(int index) {
    return {static_cast<char>('A' + index), ':', '\\'};
}

bool IsFloppyDrive(const std::string& root) {
    return IsFloppyTypeName(platform::GetDriveTypeName(root));
}

DriveScore ScoreDriveOf(uint32_t mask, int index) {
    DriveScore result;
    // A letter not in use could otherwise win over a drive C whose score went negative, and the
    // browser would start in a drive that does not exist.
    if ((mask & (uint32_t{1} << index)) == 0) {
        return result;
    }
    const std::string root = RootOf(index);
    if (IsFloppyDrive(root)) {
        return result;
    }
    const unsigned type = platform::GetDriveTypeA(root);
    if (type == platform::DRIVE_CDROM) {
        return result;
    }
    if (type == platform::DRIVE_REMOVABLE) {
        result.score += 1;
    }
    switch (QueryDriveGeometry(root)) {
    case DriveGeometry::Insane:
        return result;
    case DriveGeometry::Failed:
        result.score -= kFreeSpaceFailedPenalty;
        break;
    case DriveGeometry::Sane:
        break;
    }
    // A failed free-space query only costs the penalty: the folders still count and the drive is compared.
    result.markers = CountMarkerFolders(index);
    result.score += result.markers;
    result.compared = true;
    return result;
}

} // namespace

bool IsFloppyTypeName(std::string_view typeName) {
    for (std::string_view name : kFloppyTypeNames) {
        if (typeName.find(platform::Ansi(name)) != std::string_view::npos) {
            return true;
        }
    }
    return false;
}

int CountMarkerFolders(int driveIndex) {
    if (!IsValidIndex(driveIndex)) {
        return 0;
    }
    const std::string root = RootOf(driveIndex);
    int count = 0;
    for (std::string_view folder : kMarkerFolders) {
        if (GetPathKind(root + std::string(folder)) == 2) {
            ++count;
        }
    }
    return count;
}

int IsPspDrive(int driveIndex) {
    if (!IsValidIndex(driveIndex)) {
        return 0;
    }
    const std::string root = RootOf(driveIndex);
    if (IsFloppyDrive(root) || platform::GetDriveTypeA(root) != platform::DRIVE_REMOVABLE) {
        return 0;
    }
    int count = 0;
    switch (QueryDriveGeometry(root)) {
    case DriveGeometry::Insane:
        return 0;
    case DriveGeometry::Failed:
        // The same rule as in the start folder search: the folders still count, from a lower start.
        count = kFreeSpaceFailedCount;
        break;
    case DriveGeometry::Sane:
        break;
    }
    count += CountMarkerFolders(driveIndex);
    return count > 0 ? 1 : 0;
}

int IsOnPspDrive(std::string_view location) {
    return IsPspDrive(platform::host::DriveOfLocation(location));
}

DriveScore ScoreDrive(int driveIndex) {
    if (!IsValidIndex(driveIndex)) {
        return {};
    }
    return ScoreDriveOf(platform::GetLogicalDrives(), driveIndex);
}

std::string FindStartFolder() {
    const uint32_t mask = platform::GetLogicalDrives();
    // Drive C is the first candidate; until its own turn it counts with a score of 0.
    std::array<int, kDriveCount> scores{};
    int best = kDriveC;
    for (int index = 0; index < kDriveCount; ++index) {
        const DriveScore drive = ScoreDriveOf(mask, index);
        scores[index] = drive.score;
        // Strictly higher only, so that of two equal drives the earlier letter stays.
        if (drive.compared && scores[best] < drive.score) {
            best = index;
        }
    }
    return RootOf(best);
}
