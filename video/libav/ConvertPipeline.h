#pragma once

#include "video/Converter.h"

#include <string>

// The conversion itself, on the calling thread: decode, scale and pad, pick frames, resample, encode,
// mux into `output` (an existing file that is truncated). The title is the request's, else the
// source's title metadata, else its file name. Used by Conversion's thread, through the module.
namespace video::detail {

ConvertResult Transcode(const ConvertRequest& request, const std::string& output, std::u16string& title);

} // namespace video::detail
