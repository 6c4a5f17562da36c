#include "psp/VideoNaming.h"

#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "psp/PathHelpers.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kHighestVideoNumber = 99999;
constexpr std::string_view kVideoExtension = ".MP4";
constexpr std::string_view kThumbnailExtension = ".THM";
// GetPathKind: nothing there, and a drive that is not ready; GetDriveState: a ready drive.
constexpr int kNothing = 0;
constexpr int kNotReady = 4;
constexpr int kReadyPath = 2;

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

int IsVideoFileName(std::string_view name) {
    if (name.size() < 8 || name.substr(0, 3) != "M4V") {
        return 0;
    }
    for (size_t i = 3; i < 8; ++i) {
        if (!IsAsciiDigit(name[i])) {
            return 0;
        }
    }
    std::string_view rest = name.substr(8);
    return rest.size() == kVideoExtension.size() && CompareNoCaseDbcs(rest, kVideoExtension, 4) == 0 ? 1 : 0;
}

std::string MakeNextVideoName(std::string_view folder) {
    return MakeNextVideoName(folder, 1);
}

std::string MakeNextVideoName(std::string_view folder, int firstNumber) {
    std::string base = std::string(folder) + "\\M4V";
    // The caller names a file by appending an extension; that full name must still be a valid path.
    if (base.size() + 5 + kVideoExtension.size() > platform::kMaxPathBytes) {
        return {};
    }
    // Every probe names a file on the same drive, so one question to the drive (a statfs) answers for
    // all of them; a drive letter not in use finds nothing anywhere.
    const int drive = GetDriveState(base);
    if (drive == kNotReady) {
        return {};
    }
    auto kind = [&](const std::string& path) {
        return drive == kReadyPath ? GetPathKindOnReadyDrive(path) : kNothing;
    };
    for (int number = std::max(firstNumber, 1); number <= kHighestVideoNumber; ++number) {
        char digits[12]; // room for any int, which is what the compiler checks
        std::snprintf(digits, sizeof digits, "%05d", number);
        std::string name = base + digits;
        if (kind(name + std::string(kVideoExtension)) == kNothing &&
            kind(name + std::string(kThumbnailExtension)) == kNothing) {
            return name;
        }
    }
    return {};
}

bool IsUsableTitleName(std::string_view titleWithExtension) {
    if (titleWithExtension.size() <= kVideoExtension.size() || titleWithExtension.front() == '.') {
        return false;
    }
    for (size_t i = 0; i < titleWithExtension.size(); ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(titleWithExtension[i]))) {
            ++i;
        } else if (titleWithExtension[i] == '\\' || titleWithExtension[i] == '/') {
            return false;
        }
    }
    return true;
}
