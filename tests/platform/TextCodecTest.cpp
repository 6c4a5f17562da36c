/*
 * These tests pin down the two decoders for escaped text, percent escapes and backslash-x escapes,
 * and the hex digit reader. Both decoders turn a full escape into one byte and leave anything
 * incomplete or malformed as it stands, so no input is an error.
 */
#include "platform/TextCodec.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(TextCodecTest, HexDigitsOfEitherCase) {
    struct Case {
        char c;
        int value;
    };
    // The refused characters include the direct neighbours of the three digit ranges, such as '/'
    // and ':' around '0' to '9'. 0xB0 is '0' with the top bit set and is negative where char is
    // signed.
    for (const Case& c : {Case{'0', 0}, Case{'9', 9}, Case{'a', 10}, Case{'f', 15}, Case{'A', 10},
                          Case{'F', 15}, Case{'g', -1}, Case{'G', -1}, Case{'/', -1}, Case{':', -1},
                          Case{'@', -1}, Case{'`', -1}, Case{'%', -1}, Case{'\0', -1}, Case{'\xB0', -1}}) {
        EXPECT_EQ(platform::HexDigitValue(c.c), c.value) << static_cast<int>(c.c);
    }
}

struct DecodeCase {
    const char* name;
    // Both texts are std::string because a decoded result may hold a zero byte, which would end a
    // C string early.
    std::string text;
    std::string expected;
};

// Decoding is a single pass. In "%2541" the "%25" gives "%", and reading goes on behind it with a
// plain "41". In "%%41" the first "%" is no escape, so it alone is kept and the next one starts
// afresh.
TEST(TextCodecTest, PercentEscapesBecomeBytes) {
    const DecodeCase cases[] = {
        {"plain", "My Videos/a.MP4", "My Videos/a.MP4"},
        {"space", "My%20Videos", "My Videos"},
        {"either case", "%e3%81%82%E3%81%82", "\xE3\x81\x82\xE3\x81\x82"},
        {"escape at the very end", "a%2F", "a/"},
        {"zero byte", "a%00b", std::string("a\0b", 3)},
        {"percent escaped", "100%25", "100%"},
        {"decoded once only", "%2541", "%41"},
        {"one digit left", "a%4", "a%4"},
        {"nothing after", "a%", "a%"},
        {"not hex", "%G1%1G", "%G1%1G"},
        {"bad escape then good", "%%41", "%A"},
        {"udev form untouched", "\\x41", "\\x41"},
        {"empty", "", ""},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(platform::PercentDecode(c.text), c.expected) << c.name;
    }
}

// A decoded backslash does not start a new escape: "\x5c" gives the backslash and the "x41" after
// it stays text. The x must be small, and two hex digits must follow.
TEST(TextCodecTest, BackslashHexEscapesBecomeBytes) {
    const DecodeCase cases[] = {
        {"plain", "STICK", "STICK"},
        {"space", "MY\\x20STICK", "MY STICK"},
        {"slash", "a\\x2fb", "a/b"},
        {"escape at the very end", "ab\\x41", "abA"},
        {"utf-8 bytes", "\\xe3\\x81\\x82", "\xE3\x81\x82"},
        {"backslash escaped", "a\\x5cx41", "a\\x41"},
        {"one digit left", "a\\x4", "a\\x4"},
        {"no x", "a\\41", "a\\41"},
        {"capital X is no escape", "\\X41", "\\X41"},
        {"not hex", "\\xZZ", "\\xZZ"},
        {"lone backslash", "a\\", "a\\"},
        {"percent form untouched", "%41", "%41"},
    };
    for (const DecodeCase& c : cases) {
        EXPECT_EQ(platform::DecodeHexEscapes(c.text), c.expected) << c.name;
    }
}

} // namespace
