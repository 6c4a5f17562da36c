#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// The longest title text that fits a title buffer together with ".MP4" and the terminating zero.
constexpr size_t kMaxVideoTitleTextBytes = 255;

/// The longest prefix of `text` (ANSI code page) of at most `limit` bytes that ends on a character
/// boundary: never inside a double-byte character of code page 932 or a UTF-8 sequence.
size_t CharacterBoundaryAtOrBefore(std::string_view text, size_t limit);

/// A title entry's text (UTF-16 big-endian; an odd last byte is ignored, a zero unit ends it) as a
/// file name: in the ANSI code page, characters it lacks replaced by the default character, cut to
/// kMaxVideoTitleTextBytes at a character boundary, with ".MP4" appended.
std::string VideoTitleFromUtf16Be(std::string_view text);
