#pragma once

#include <cstdint>
#include <span>
#include <string_view>

// What the console lists and plays from a memory stick, as one table: each figure with the system
// software version from which it holds and where it comes from. Where the published figures disagree,
// the table keeps the one that lists on the most versions; the verdict and the converter both read it.
namespace video {

enum class RuleId {
    kHeader,          ///< the movie box holds the console's metadata box
    kMpeg4Folder,     ///< where MPEG-4 Part 2 videos are listed
    kMpeg4NamePrefix, ///< their names: prefix, five digits, ".MP4"
    kMpeg4Profile,    ///< MPEG-4 Part 2 Simple Profile
    kAvcFolder,       ///< where H.264 videos are listed
    kAvcNamePrefix,   ///< their names
    kAvcProfile,      ///< H.264 profile_idc
    kAvcMaxLevel,     ///< H.264 level_idc
    kMaxPixels,       ///< width × height
    kMaxWidth,
    kMaxHeight,
    kMaxFrameRate,    ///< frames per second
    kMaxVideoBitrate, ///< bits per second of the picture
    kAudioObjectType, ///< AAC Low Complexity
    kMaxSampleRate,
    kMaxChannels,
    kThumbnailWidth, ///< the .THM picture, a JPEG
    kThumbnailHeight,
};

struct ConsoleRule {
    RuleId id;
    int64_t number;          ///< the figure, where it is one
    std::string_view text;   ///< the figure, where it is a name
    std::string_view since;  ///< the first system software version it holds for
    std::string_view source; ///< where it comes from
};

/// The whole table, one row per rule.
std::span<const ConsoleRule> ConsoleRules();

/// The row of a rule.
const ConsoleRule& Rule(RuleId id);

} // namespace video
