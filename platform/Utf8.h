#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), the form of host names.
namespace platform::utf8 {

/// Length of the well-formed sequence starting at `pos`, 0 when the bytes there are not one.
size_t SequenceLength(std::string_view text, size_t pos);
/// Decodes the well-formed sequence at `pos` (its length is SequenceLength).
char32_t DecodeAt(std::string_view text, size_t pos, size_t length);
void Append(std::string& out, char32_t codePoint);

bool IsValid(std::string_view text);
/// True when every byte is ASCII, which reads the same in UTF-8 and in every code page. Asked once per
/// name of a listing: no early exit, so that the compiler can widen the loop.
inline bool IsAscii(std::string_view text) {
    unsigned char bits = 0;
    for (const char c : text) {
        bits |= static_cast<unsigned char>(c);
    }
    return bits < 0x80;
}
/// UTF-16 to UTF-8; a lone surrogate becomes `replacement`.
std::string FromUtf16(std::u16string_view text, char replacement);
/// Appends a code point as one or two UTF-16 units.
void AppendUtf16(std::u16string& out, char32_t codePoint);
/// Well-formed UTF-8 to UTF-16.
std::u16string ToUtf16(std::string_view text);

} // namespace platform::utf8
