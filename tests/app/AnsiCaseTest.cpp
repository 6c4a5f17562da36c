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

TEST_P(UpperCaseAnsiTest, UpperCasesSingleByteLettersOnly) {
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
                      UpperCase{932, "a\x83", "A\x83"}));

TEST(EqualNoCaseAnsiTest, ComparesAfterUpperCasing) {
    platform::ScopedCodePage codePage(932);
    EXPECT_TRUE(EqualNoCaseAnsi("p:\\video", "P:\\VIDEO"));
    EXPECT_FALSE(EqualNoCaseAnsi("P:\\VIDEO", "P:\\VIDEOS"));
    // Same letters but different double-byte characters: 0x83 0x61 against 0x83 0x41.
    EXPECT_FALSE(EqualNoCaseAnsi("\x83\x61", "\x83\x41"));
    EXPECT_FALSE(EqualNoCaseAnsi("", "C:\\"));
}

} // namespace
