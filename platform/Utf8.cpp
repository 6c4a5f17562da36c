/*
 * Checks, decodes and writes UTF-8 and converts it to and from UTF-16. SequenceLength holds the
 * rules for well-formed input; IsValid and ToUtf16 walk a string by the lengths it returns, and
 * DecodeAt relies on such a length and checks nothing itself. Append and AppendUtf16 encode the
 * code point they are given without a range check. IsValid reports malformed input, while the two
 * converters put a replacement in its place and go on.
 */
#include "platform/Utf8.h"

namespace platform::utf8 {

namespace {
bool IsContinuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}
} // namespace

size_t SequenceLength(std::string_view text, size_t pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    size_t left = text.size() - pos;
    // The first byte is read before anything is measured, so pos must be less than text.size().
    unsigned char first = byte(0);
    if (first < 0x80) {
        return 1;
    }
    size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong two-byte forms, and 0x80 to 0xBF are continuation
    // bytes; none of them starts a sequence, so they end in the 0 below.
    if (first >= 0xC2 && first <= 0xDF) {
        length = 2;
    } else if (first >= 0xE0 && first <= 0xEF) {
        length = 3;
        low = first == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = first == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (first >= 0xF0 && first <= 0xF4) {
        length = 4;
        low = first == 0xF0 ? 0x90 : 0x80;
        high = first == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The length is tested first because byte(1) may lie past the end. Only the second byte has a
    // narrowed range: E0 80 80 fails here since 0x80 is below 0xA0.
    if (left < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(i))) {
            return 0;
        }
    }
    return length;
}

char32_t DecodeAt(std::string_view text, size_t pos, size_t length) {
    auto byte = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(text[pos + i])); };
    switch (length) {
    case 1:
        return byte(0);
    case 2:
        return ((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F);
    case 3:
        // The bytes E3 81 82 give 0x3000 + 0x40 + 0x02, which is U+3042.
        return ((byte(0) & 0x0F) << 12) | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    default:
        return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3F) << 12) | ((byte(2) & 0x3F) << 6) |
               (byte(3) & 0x3F);
    }
}

void Append(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsValid(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        size_t length = SequenceLength(text, pos);
        if (length == 0) {
            return false;
        }
        pos += length;
    }
    return true;
}

std::string FromUtf16(std::u16string_view text, char replacement) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200, which is U+1F600; the low
            // unit is then skipped as already used.
            Append(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            out += replacement;
        } else {
            Append(out, unit);
        }
    }
    return out;
}

void AppendUtf16(std::u16string& out, char32_t codePoint) {
    if (codePoint >= 0x10000) {
        // The subtraction leaves at most 20 bits for a valid code point, ten for each unit.
        codePoint -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (codePoint >> 10));
        out += static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF));
    } else {
        out += static_cast<char16_t>(codePoint);
    }
}

std::u16string ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        size_t length = SequenceLength(text, pos);
        if (length == 0) {
            out += u'\uFFFD';
            // Only one byte is passed over, so what follows a broken sequence is kept: E3 81 41
            // becomes two replacement characters and then "A".
            ++pos;
            continue;
        }
        AppendUtf16(out, DecodeAt(text, pos, length));
        pos += length;
    }
    return out;
}

} // namespace platform::utf8
