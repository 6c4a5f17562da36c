#pragma once

#include "video/Converter.h"

#include <string>

// The conversion itself, on the calling thread: decode, scale and pad, pick frames, resample, encode,
// mux into `output` (an existing file that is truncated). Used by Conversion's thread.
namespace video::detail {

ConvertResult Transcode(const ConvertRequest& request, const std::string& output, std::u16string& title);

} // namespace video::detail
