#pragma once

#include <optional>
#include <string>

// The picture the console shows beside a video: a 160×120 JPEG of a representative frame (neither the
// first nor a black one), the picture's aspect kept inside black bars. libavcodec decodes, libswscale
// scales, its MJPEG encoder writes the JPEG.
namespace video {

/// The thumbnail's JPEG bytes for the video at a host path; nullopt with the reason in `error`.
std::optional<std::string> MakeThumbnail(const std::string& videoHostPath, std::string* error = nullptr);

/// Makes the thumbnail and writes it to `thumbnailHostPath` through a temporary file in its folder.
/// An existing file there is replaced only when `replace` is true; otherwise the write fails with
/// the file left alone. False with the reason in `error`.
bool WriteThumbnail(const std::string& videoHostPath, const std::string& thumbnailHostPath, bool replace,
                    std::string* error = nullptr);

} // namespace video
