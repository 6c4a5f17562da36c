/*
 * Replaces hexadecimal byte escapes in text by the bytes they stand for. Both public decoders run
 * the same left-to-right scan and differ only in the introducer they pass; an incomplete escape is
 * copied through, so decoding has no failure result.
 */
#include "platform/TextCodec.h"

namespace platform {

namespace {

// Decodes `introducer` followed by two hex digits into one byte, everywhere in `text`.
std::string DecodeAfter(std::string_view text, std::string_view introducer) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t digits = i + introducer.size();
        // The size test keeps both digit reads inside the text: in "%4" the '%' is copied as it
        // is.
        if (text.substr(i, introducer.size()) == introducer && digits + 2 <= text.size()) {
            const int high = HexDigitValue(text[digits]);
            const int low = HexDigitValue(text[digits + 1]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                // Decoded bytes are not scanned again, so "%2541" gives "%41" and not "A".
                i = digits + 2;
                continue;
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

} // namespace

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string PercentDecode(std::string_view text) {
    return DecodeAfter(text, "%");
}

std::string DecodeHexEscapes(std::string_view text) {
    return DecodeAfter(text, "\\x");
}

} // namespace platform
