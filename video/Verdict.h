#pragma once

#include "video/VideoFacts.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Whether the console will list and play a video where it lies (or is to lie) on the memory stick,
// judged by the console's rules; each reason it will not, in Japanese.
namespace video {

enum class Reason {
    kNotMp4,
    kNoVideo,
    kVideoCodec,
    kProfile,
    kLevel,
    kFrameSize,
    kFrameRate,
    kBitrate,
    kAudioCodec,
    kSampleRate,
    kChannels,
    kHeaderMissing,
    kFolder,
    kName,
};

struct VerdictReason {
    Reason reason;
    std::string text; ///< Japanese, UTF-8
};

struct Verdict {
    std::vector<VerdictReason> reasons;
    bool WillPlay() const { return reasons.empty(); }
    bool Has(Reason reason) const;
    /// The reasons' texts joined with "; ".
    std::string Text() const;
};

/// Where a video lies on the stick: its folder below the drive's root ("MP_ROOT\100MNV01") and its name.
struct Placement {
    std::string folder;
    std::string name;
};

/// The placement of a location string ("P:\MP_ROOT\100MNV01\M4V00001.MP4"): the folder without the
/// drive and the name.
Placement PlacementOfLocation(std::string_view location);

/// Judges a video. Without a placement only what the file holds is judged (a file that is not on the
/// stick yet); with one, also whether the console looks for a video of that kind there under that name.
Verdict JudgeVideo(const VideoFacts& facts, const std::optional<Placement>& placement);

/// True when `name` is the prefix, five ASCII digits and ".MP4" (any case), as the console names videos.
bool IsConsoleVideoName(std::string_view name, std::string_view prefix);

} // namespace video
