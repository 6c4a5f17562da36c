#include "app/AnsiCase.h"

#include "platform/CodePage.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

struct UpperCase {
    unsigned codePage;
    std::string text;
    std::string upper;
};

void PrintTo(const UpperCase& row, std::ostream* out) {
    *out << row.codePage << ":";
    for (unsigned char byte : row.text) {
        *out << ' ' << std::hex << static_cast<int>(byte) << std::dec;
    }
}

class UpperCaseAnsiTest : public ::testing::TestWithParam<UpperCase> {};

TEST_P(UpperCaseAnsiTest, UpperCasesEveryLetterOfTheCodePage) {
    platform::ScopedCodePage codePage(GetParam().codePage);
    EXPECT_EQ(UpperCaseAnsi(GetParam().text), GetParam().upper);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpperCaseAnsiTest,
    ::testing::Values(UpperCase{65001, "c:\\psp\\game", "C:\\PSP\\GAME"}, UpperCase{65001, "", ""},
                      UpperCase{65001, "P:\\Mp_Root\\100mnv01", "P:\\MP_ROOT\\100MNV01"},
                      // UTF-8 has no lead bytes, and ASCII never occurs inside a sequence.
                      UpperCase{65001,
                                "\xe3\x81\x82"
                                "abc",
                                "\xe3\x81\x82"
                                "ABC"},
                      // Shift-JIS 0x83 0x61 is one katakana; its trail byte is not the letter 'a'.
                      UpperCase{932,
                                "\x83\x61"
                                "b",
                                "\x83\x61"
                                "B"},
                      UpperCase{932,
                                "x\x81\x7a"
                                "y",
                                "X\x81\x7a"
                                "Y"},
                      // Half-width katakana are single bytes without case.
                      UpperCase{932,
                                "\xb1"
                                "a",
                                "\xb1"
                                "A"},
                      // A lead byte at the very end has no trail to protect.
                      UpperCase{932, "a\x83", "A\x83"},
                      // Letters beyond a-z have case too: accented, full-width, Greek and Cyrillic.
                      UpperCase{65001, "P:\\caf\xc3\xa9", "P:\\CAF\xc3\x89"},
                      UpperCase{65001, "\xef\xbd\x81", "\xef\xbc\xa1"},
                      UpperCase{932, "\x82\x81\x82\x82", "\x82\x60\x82\x61"},
                      UpperCase{932, "\x83\xbf\x84\x70", "\x83\x9f\x84\x40"}));

TEST(EqualNoCaseAnsiTest, ComparesAfterUpperCasing) {
    platform::ScopedCodePage codePage(932);
    EXPECT_TRUE(EqualNoCaseAnsi("p:\\video", "P:\\VIDEO"));
    EXPECT_FALSE(EqualNoCaseAnsi("P:\\VIDEO", "P:\\VIDEOS"));
    // Same letters but different double-byte characters: 0x83 0x61 against 0x83 0x41.
    EXPECT_FALSE(EqualNoCaseAnsi("\x83\x61", "\x83\x41"));
    EXPECT_FALSE(EqualNoCaseAnsi("", "C:\\"));
    // Full-width a against full-width A: one letter in two cases.
    EXPECT_TRUE(EqualNoCaseAnsi("P:\\\x82\x81", "p:\\\x82\x60"));
}

} // namespace
