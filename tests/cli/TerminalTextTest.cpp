#include "cli/TerminalText.h"

#include <gtest/gtest.h>

namespace {

// Escaping goes run by run: what lies before, between and after the escaped bytes must come out whole,
// and every kind of byte must be escaped exactly where its function says.
TEST(TerminalText, EscapesExactlyTheBytesEachFunctionNames) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string text;
        std::string controlBytes; // EscapeControlBytes
        std::string forTerminal;  // EscapeForTerminal
    };
    const Case cases[] = {
        {"plain", "M4V00001.MP4", "M4V00001.MP4", "M4V00001.MP4"},
        {"empty", "", "", ""},
        {"control bytes at both ends", "\nab\t", "\\012ab\\011", "\\012ab\\011"},
        {"NUL and DEL", "a\0b\x7f"s, "a\\000b\\177", "a\\000b\\177"},
        {"backslashes kept or escaped", "P:\\A\\b", "P:\\A\\b", "P:\\134A\\134b"},
        {"only escaped bytes", "\\\x01", "\\\\001", "\\134\\001"},
        {"bytes beyond ASCII pass", "運動会\x1b", "運動会\\033", "運動会\\033"},
        {"0xFF and 0x80 pass", "\xff\x80", "\xff\x80", "\xff\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::EscapeControlBytes(c.text), c.controlBytes) << c.what;
        EXPECT_EQ(cli::EscapeForTerminal(c.text), c.forTerminal) << c.what;
    }
    // A host name the code page cannot hold shows its bytes beyond ASCII as well.
    EXPECT_EQ(cli::detail::EscapeBytes("a\xe9\\\x7f", true, true), "a\\351\\134\\177");
}

// Long texts are looked over eight bytes at a time: a byte that needs escaping is found in every place
// of a word and after it, with every choice of what else is escaped.
TEST(TerminalText, EveryPlaceOfALongTextIsLookedAt) {
    const auto byteByByte = [](std::string_view text, bool backslashes, bool beyondAscii) {
        std::string out;
        for (const char c : text) {
            const auto byte = static_cast<unsigned char>(c);
            const bool escape =
                byte < 0x20 || byte == 0x7F || (backslashes && byte == '\\') || (beyondAscii && byte >= 0x80);
            if (escape) {
                out += '\\';
                out += static_cast<char>('0' + (byte >> 6));
                out += static_cast<char>('0' + ((byte >> 3) & 7));
                out += static_cast<char>('0' + (byte & 7));
            } else {
                out += c;
            }
        }
        return out;
    };
    // Bytes next to the ones looked for: 0x1F and 0x20, 0x7E to 0x80, 0x5B to 0x5D, 0xFF.
    for (const unsigned char special : {0x00, 0x1F, 0x20, 0x5B, 0x5C, 0x5D, 0x7E, 0x7F, 0x80, 0xE3, 0xFF}) {
        for (size_t place = 0; place < 19; ++place) {
            std::string text(19, 'a');
            text[place] = static_cast<char>(special);
            for (const bool backslashes : {false, true}) {
                for (const bool beyondAscii : {false, true}) {
                    EXPECT_EQ(cli::detail::EscapeBytes(text, backslashes, beyondAscii),
                              byteByByte(text, backslashes, beyondAscii))
                        << "byte " << int{special} << " at " << place << ", backslashes " << backslashes
                        << ", beyond ASCII " << beyondAscii;
                }
            }
        }
    }
}

} // namespace
