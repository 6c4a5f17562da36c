#pragma once

#include "platform/ByteSource.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The title a PSP stores in the metadata of its videos: "moov" / "uuid" (USMT) / "MTDT" / the entry of
// type 1 in Japanese, UTF-16BE. Titles are handed out in the ANSI code page with ".MP4" appended, ready
// to serve as a file name.

/// Room every caller gives a title: MAX_PATH bytes, terminating zero included.
constexpr size_t kVideoTitleBufferBytes = 260;

/// The title of the MP4 file behind `source`, with ".MP4" appended and cut (at a character boundary)
/// so that it fits kVideoTitleBufferBytes with its terminating zero; nullopt when the file carries no
/// readable title.
std::optional<std::string> ReadVideoTitle(platform::IByteSource& source);

/// The same for the file at a location string; nullopt also when it cannot be opened.
std::optional<std::string> ReadVideoTitle(std::string_view path);

/// Writes the title, ".MP4" and a terminating zero into `buffer` (kVideoTitleBufferBytes bytes) and
/// returns 1; returns 0 and leaves the buffer as it was when there is no title.
int ReadVideoTitle(char* buffer, std::string_view path);
