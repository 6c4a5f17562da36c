#pragma once

#include <string>
#include <string_view>

/// 1 when the drive (0 = A .. 25 = Z) is a PSP memory stick: removable, not a floppy, ready, and
/// carrying at least one of the PSP's folders. 0 otherwise, also for an index outside 0-25.
int IsPspDrive(int driveIndex);

/// 1 when a location lies on a PSP memory stick, judged by the volume that holds it whatever letter it
/// was reached through (the stick below C:\, or behind a link), else 0.
int IsOnPspDrive(std::string_view location);

/// Score of one drive as the start folder search computes it, and whether the drive takes part in
/// the comparison at all (letters not in use, floppy and CD drives, and drives with an insane geometry
/// do not).
struct DriveScore {
    int score = 0;
    bool compared = false;
    int markers = 0; ///< marker folders found
};
DriveScore ScoreDrive(int driveIndex);

/// The root ("X:\") of the drive that looks most like a PSP memory stick; "C:\" when none does.
std::string FindStartFolder();

/// How many of the PSP's marker folders exist on the drive (0 for a drive that is not ready).
int CountMarkerFolders(int driveIndex);

/// True when a drive type name (ANSI code page) names a floppy drive, in full- or half-width katakana.
bool IsFloppyTypeName(std::string_view typeName);
