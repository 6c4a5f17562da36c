#pragma once

#include <string>
#include <string_view>

// Renaming one item in its folder, as F2 in the window and `kolva-cli rename` do it: the new name is
// checked as a copy onto the drive would check it, nothing is ever replaced, and a video's thumbnail
// keeps its pair.

struct RenameOutcome {
    bool done = false;
    std::string location; ///< the item's location afterwards (as before when nothing was done)
    std::string message;  ///< UTF-8, when not done: "'NAME' の名前を変更できません: REASON"
};

/// True for a video on a PSP stick under the console's own name (M4V00001.MP4): the console lists it
/// only under that name, and the window shows its title instead, so it is not renamed.
bool KeepsConsoleName(std::string_view location);

/// Renames the item at `location` (a location string) to `newName` (a name, ANSI code page). Refused
/// with a message: an empty name, '\' or '/', "." or "..", a name the location strings cannot carry
/// (a control character), a path longer than a path may be, on a FAT drive its forbidden characters,
/// a trailing dot or space and a name too long, a name taken in any case, a drive, a video under the
/// console's name. A video (".mp4") takes the thumbnail beside it along when its new name is a video's
/// too: "clip.THM" becomes "NEW.THM"; the video is not renamed when that name is taken, and is named
/// back when the thumbnail cannot follow.
RenameOutcome RenameItem(std::string_view location, std::string_view newName);
