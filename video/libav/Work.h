#pragma once

#include "video/VideoFacts.h"

#include <optional>
#include <string>

// The module's work besides the conversion (video/libav/ConvertPipeline.h).
namespace video::libav {

/// libavformat's facts of a video file; false with the reason in `error`.
bool ReadFacts(const std::string& hostPath, VideoFacts& facts, std::string& error);

/// The thumbnail's JPEG bytes for the video at a host path; false with the reason in `error`.
bool MakeThumbnailJpeg(const std::string& videoHostPath, std::string& jpeg, std::string& error);

} // namespace video::libav
