/*
 * Settles where a conversion is written. The name search skips a number when either its video or
 * its thumbnail exists, so a leftover .THM alone keeps it taken.
 */
#include "video/ConsoleNames.h"

#include "platform/Files.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "psp/DriveDetection.h"
#include "video/ConsoleRules.h"

#include <cstdio>

namespace video {

std::string ConvertedVideoFolder(std::string_view targetFolder) {
    const int drive = platform::DriveIndexOf(targetFolder);
    if (drive < 0 || !IsPspDrive(drive)) {
        return std::string(targetFolder);
    }
    // Only the drive survives from the target: F:\MUSIC on a stick becomes F:\MP_ROOT\100ANV01.
    return std::string(targetFolder.substr(0, 2)) + "\\" + std::string(Rule(RuleId::kAvcFolder).text);
}

std::string MakeNextConsoleName(std::string_view folder, std::string_view prefix) {
    std::string base = std::string(folder);
    if (!base.empty() && base.back() != '\\') {
        base += '\\';
    }
    base += prefix;
    // Five digits and a four-character extension are still to come, so a long folder is refused
    // before the first lookup.
    if (base.size() + 5 + 4 > platform::kMaxPathBytes) {
        return {};
    }
    for (int number = 1; number <= 99999; ++number) {
        char digits[12];
        std::snprintf(digits, sizeof digits, "%05d", number);
        const std::string name = base + digits;
        if (!platform::FindFirstFileA(name + ".MP4") && !platform::FindFirstFileA(name + ".THM")) {
            return name;
        }
    }
    return {};
}

} // namespace video
