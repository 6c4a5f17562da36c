#pragma once

#include <string>
#include <string_view>

// Where a converted video goes on the stick and under which name: H.264 is listed on every system
// software version that plays it only in MP_ROOT\100ANV01 under MAQ names (see ConsoleRules). Copies keep
// the names copies get; only conversions use these.
namespace video {

/// The folder (a location string) a converted video is put in for a target folder: the H.264 folder of
/// the target's drive when that drive is a PSP memory stick, else the target itself.
std::string ConvertedVideoFolder(std::string_view targetFolder);

/// The folder, a backslash and the lowest free name of `prefix` and five digits (neither the video nor
/// its thumbnail exists, whatever the case), without extension; empty when every number is taken or
/// the name would be too long. The caller makes sure the folder is there.
std::string MakeNextConsoleName(std::string_view folder, std::string_view prefix);

} // namespace video
