/*
 * Turns the big-endian UTF-16 text of a title entry into a file name in the ANSI code page, and
 * cuts text without splitting a character. Under UTF-8 the units are encoded here directly; under
 * another code page they are gathered and handed to platform::WideToAnsi. Both ways end at the
 * first zero unit and meet in one cut, made before ".MP4" is appended so that the extension is
 * never lost.
 */
#include "psp/VideoTitleText.h"

#include "platform/CodePage.h"

size_t CharacterBoundaryAtOrBefore(std::string_view text, size_t limit) {
    if (limit >= text.size()) {
        return text.size();
    }
    if (platform::GetACP() == platform::kCodePageUtf8) {
        // Continuation bytes are 10xxxxxx; back off to the byte that starts the character.
        size_t cut = limit;
        // `limit` is below the text's size here, so text[cut] can be read. With bytes 61 C3 A9 and
        // limit 2, text[2] is a continuation byte, so the cut backs off to 1 and drops the whole
        // character.
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        return cut;
    }
    // A trail byte can have the value of a lead byte, so boundaries are found only by walking from
    // the start.
    size_t position = 0;
    while (position < text.size()) {
        size_t length = platform::IsLeadByte(static_cast<unsigned char>(text[position])) ? 2 : 1;
        if (position + length > limit) {
            break;
        }
        position += length;
    }
    return position;
}

namespace {

// UTF-16 big-endian straight to UTF-8, a lone surrogate as the default character, as the code page's
// own conversion does it; every video listed under UTF-8 comes through here.
std::string Utf16BeToUtf8(std::string_view text) {
    // Three bytes a unit is the most needed, as a surrogate pair takes four for its two units; the
    // writes through `at` therefore need no bounds check.
    std::string out(3 * (text.size() / 2), '\0');
    char* at = out.data();
    const auto unitAt = [&](size_t i) {
        return static_cast<char32_t>((static_cast<unsigned char>(text[i]) << 8) |
                                     static_cast<unsigned char>(text[i + 1]));
    };
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        char32_t c = unitAt(i);
        if (c == 0) {
            break;
        }
        // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The size test keeps the look at the
        // second unit inside the text.
        if (c >= 0xD800 && c <= 0xDBFF && i + 3 < text.size() && unitAt(i + 2) >= 0xDC00 &&
            unitAt(i + 2) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = '?';
        }
        if (c < 0x80) {
            *at++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *at++ = static_cast<char>(0xC0 | (c >> 6));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            *at++ = static_cast<char>(0xE0 | (c >> 12));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            *at++ = static_cast<char>(0xF0 | (c >> 18));
            *at++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *at++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *at++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out.resize(static_cast<size_t>(at - out.data()));
    return out;
}

} // namespace

std::string VideoTitleFromUtf16Be(std::string_view text) {
    std::string title;
    if (platform::GetACP() == platform::kCodePageUtf8) {
        title = Utf16BeToUtf8(text);
    } else {
        std::u16string units;
        units.reserve(text.size() / 2);
        for (size_t i = 0; i + 1 < text.size(); i += 2) {
            auto unit = static_cast<char16_t>((static_cast<unsigned char>(text[i]) << 8) |
                                              static_cast<unsigned char>(text[i + 1]));
            if (unit == 0) {
                break;
            }
            units.push_back(unit);
        }
        title = platform::WideToAnsi(units);
    }
    // 255 bytes of text, four of extension and the terminating zero make 260.
    title.resize(CharacterBoundaryAtOrBefore(title, kMaxVideoTitleTextBytes));
    title += ".MP4";
    return title;
}
