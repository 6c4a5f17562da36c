#include "psp/VideoTitleText.h"

#include "platform/CodePage.h"

size_t CharacterBoundaryAtOrBefore(std::string_view text, size_t limit) {
    if (limit >= text.size()) {
        return text.size();
    }
    if (platform::GetACP() == platform::kCodePageUtf8) {
        // Continuation bytes are 10xxxxxx; back off to the byte that starts the character.
        size_t cut = limit;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        return cut;
    }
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

std::string VideoTitleFromUtf16Be(std::string_view text) {
    std::u16string units;
    for (size_t i = 0; i + 1 < text.size(); i += 2) {
        auto unit = static_cast<char16_t>((static_cast<unsigned char>(text[i]) << 8) |
                                          static_cast<unsigned char>(text[i + 1]));
        if (unit == 0) {
            break;
        }
        units.push_back(unit);
    }
    std::string title = platform::WideToAnsi(units);
    title.resize(CharacterBoundaryAtOrBefore(title, kMaxVideoTitleTextBytes));
    title += ".MP4";
    return title;
}
