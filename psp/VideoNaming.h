#pragma once

#include "psp/RenameList.h"

#include <optional>
#include <string>
#include <string_view>

// The PSP names its videos "M4V", five digits and ".MP4", each with a ".THM" thumbnail of the same
// stem; it shows no video stored under any other name.

/// 1 when a file name (without folder) is a PSP video name, else 0.
int IsVideoFileName(std::string_view name);

/// The folder, a backslash and the lowest free "M4V" number (neither the video nor its thumbnail
/// exists), without extension. Empty when every number is taken, the drive is not ready, or the
/// folder is too long for the full name of the video to stay within MAX_PATH.
std::string MakeNextVideoName(std::string_view folder);

/// The same search from `firstNumber` on: for a caller that names several videos of one folder in a
/// row and knows that every number below it is taken, so that naming n videos costs n probes, not n².
std::string MakeNextVideoName(std::string_view folder, int firstNumber);

/// True when a title with ".MP4" appended can name the video in its own folder: something before the
/// extension, no separator (it would move the file elsewhere) and no leading dot (a hidden file on the
/// receiving side).
bool IsUsableTitleName(std::string_view titleWithExtension);

/// Longest file name the file systems take, in bytes of the host's encoding.
constexpr size_t kMaxHostNameBytes = 255;

/// The name a title (with ".MP4" appended, as ReadVideoTitle gives it) gives a video in `folder` (a
/// location string ending in its backslash): the title, cut at a character boundary where needed so
/// that the name takes at most kMaxHostNameBytes on the host and the folder and name together stay
/// within MAX_PATH. nullopt when the title cannot name the video (IsUsableTitleName) or nothing of it
/// would be left. The thumbnail's name is the same stem with ".THM", as long.
std::optional<std::string> MakeTitleFileName(std::string_view folder, std::string_view titleWithExtension);
