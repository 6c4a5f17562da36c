#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <optional>
#include <string>

// What a video file is made of, as far as the console's rules ask: read from the MP4 boxes directly
// (no decoder, a few reads per box) or, for any other container, through libavformat.
namespace video {

enum class VideoCodec { kNone, kH264, kMpeg4Part2, kHevc, kOther };
enum class AudioCodec { kNone, kAac, kOther };

/// H.264 profile_idc values.
constexpr int kH264Baseline = 66;
constexpr int kH264Main = 77;
constexpr int kH264High = 100;
/// MPEG-4 Part 2 profiles, as FFmpeg numbers them.
constexpr int kMpeg4Simple = 0;
constexpr int kMpeg4AdvancedSimple = 15;
/// AAC audio object type of Low Complexity.
constexpr int kAacLowComplexity = 2;

struct VideoFacts {
    bool isMp4 = false;    ///< an ISO base media file (ftyp or moov at its top level)
    std::string container; ///< "mp4", or libavformat's name of the format

    VideoCodec videoCodec = VideoCodec::kNone;
    std::string videoCodecName; ///< "h264", "mpeg4", "hevc", or the sample entry's type
    int profile = -1;           ///< H.264 profile_idc, or the MPEG-4 Part 2 profile; -1 unknown
    int level = -1;             ///< H.264 level_idc (30 for 3.0); -1 unknown
    int width = 0;
    int height = 0;
    double frameRate = 0;     ///< frames per second on average; 0 unknown
    int64_t videoBitrate = 0; ///< bits per second on average; 0 unknown

    AudioCodec audioCodec = AudioCodec::kNone;
    std::string audioCodecName;
    int audioObjectType = -1; ///< AAC's audio object type (2 for LC); -1 unknown
    int sampleRate = 0;
    int channels = 0;

    double durationSeconds = 0;
    bool hasConsoleHeader = false; ///< the movie box holds the console's metadata box (USMT, MTDT)
};

/// The facts of an MP4 file from its boxes; nullopt when the bytes are no MP4 file (no "ftyp" or
/// "moov" box at the top) or its movie box cannot be read.
std::optional<VideoFacts> ReadMp4Facts(platform::IByteSource& source);

/// The facts of any video file at a host path: MP4 from its boxes, anything else through libavformat.
/// nullopt, with the reason in `error` (a short English text) when given, when it is no video that
/// either can read.
std::optional<VideoFacts> ReadVideoFacts(const std::string& hostPath, std::string* error = nullptr);

/// The same through libavformat alone, whatever the container (tests compare the two readers).
std::optional<VideoFacts> ReadFactsWithLibav(const std::string& hostPath, std::string* error = nullptr);

} // namespace video
