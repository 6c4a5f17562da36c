#pragma once

// The text of `kolva-cli drives`, kept apart from the command so that tests can check it line by line.

#include "cli/TerminalText.h"
#include "platform/Volumes.h"
#include "psp/DriveDetection.h"
#include "psp/PathHelpers.h"

#include <cstdint>
#include <string>

namespace cli {

/// What one line of the listing tells about a drive letter in use.
struct DriveLine {
    char letter = 'C';
    std::string type; ///< removable, fixed, cdrom, floppy, remote
    bool ready = false;
    int markers = 0;
    bool psp = false;
    int score = 0;
    std::string hostFolder; ///< UTF-8, empty when the drive has no medium
};

inline std::string DriveTypeWord(unsigned driveType, bool floppy) {
    const std::string_view word = platform::DriveKindWord(driveType, floppy);
    return word.empty() ? "unknown" : std::string(word);
}

/// Everything the listing shows of one drive, asked the same way the browser asks.
inline DriveLine DescribeDrive(int index) {
    DriveLine line;
    line.letter = static_cast<char>('A' + index);
    const std::string root{line.letter, ':', '\\'};
    line.type =
        DriveTypeWord(platform::GetDriveTypeA(root), IsFloppyTypeName(platform::GetDriveTypeName(root)));
    line.ready = GetDriveState(root.substr(0, 2)) == 3;
    line.markers = CountMarkerFolders(index);
    line.psp = IsPspDrive(index) == 1;
    line.score = ScoreDrive(index).score;
    if (const auto volume = platform::Volumes().GetVolume(index)) {
        line.hostFolder = volume->hostFolder;
    }
    return line;
}

/// "E:\tremovable\tready\tmarkers=3\tpsp=yes\tscore=4\t/media/stick"; "-" stands for no host folder.
inline std::string FormatDriveLine(const DriveLine& line) {
    std::string out;
    out += line.letter;
    out += ":\t" + line.type;
    out += line.ready ? "\tready" : "\tnot-ready";
    out += "\tmarkers=" + std::to_string(line.markers);
    out += line.psp ? "\tpsp=yes" : "\tpsp=no";
    out += "\tscore=" + std::to_string(line.score);
    out += '\t';
    out += line.hostFolder.empty() ? std::string("-") : HostForTerminal(line.hostFolder);
    return out;
}

/// One line per letter in use, in letter order, then "start: X:\".
inline std::string ListDrives() {
    std::string out;
    const uint32_t mask = platform::GetLogicalDrives();
    for (int index = 0; index < 26; ++index) {
        if (mask & (uint32_t{1} << index)) {
            out += FormatDriveLine(DescribeDrive(index)) + "\n";
        }
    }
    out += "start: " + FindStartFolder() + "\n";
    return out;
}

} // namespace cli
