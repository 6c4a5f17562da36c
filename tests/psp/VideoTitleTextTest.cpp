/*
 * Checks how a title's UTF-16 text becomes bytes of the active code page and how a long title is
 * shortened. Most cases go the whole way: TitleOf builds a PSP video around the text and reads the
 * title back. The boundary cases call CharacterBoundaryAtOrBefore directly on bytes that are
 * already encoded. Each test sets its code page before converting anything, because the same text
 * gives other bytes, and another cut, under another page.
 */
#include "psp/VideoTitleText.h"

#include "platform/ByteSource.h"
#include "platform/CodePage.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/Mp4Builder.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace {

using namespace fakes;

// Sets no code page itself, so the caller must hold a ScopedCodePage during the call.
std::optional<std::string> TitleOf(std::u16string_view title) {
    platform::MemoryByteSource source(BuildPspMp4(title));
    return ReadVideoTitle(source);
}

// Takes a string rather than one unit, so that a character made of a surrogate pair is repeated as
// a whole.
std::u16string Repeat(std::u16string_view text, size_t times) {
    std::u16string out;
    for (size_t i = 0; i < times; ++i) {
        out += text;
    }
    return out;
}

struct ConversionCase {
    const char* name;
    unsigned codePage;
    std::u16string title;
    std::string expected; ///< title bytes in the code page, before ".MP4"
};

TEST(VideoTitleTextTest, ConvertsToTheCodePageWithTheDefaultCharacter) {
    // A character without a form in the code page becomes one "?", even if it takes two UTF-16
    // units, as the emoji does in 932. In UTF-8 the pair is converted whole, and only a surrogate
    // without its partner becomes "?". The kanji's second byte, 0x5C, equals a backslash and must
    // come through unchanged.
    const ConversionCase cases[] = {
        {"kana in 932", platform::kCodePageShiftJis, u"\u30D3\u30C7\u30AA", "\x83\x72\x83\x66\x83\x49"},
        {"kanji with 0x5C trail byte", platform::kCodePageShiftJis, u"\u8868", "\x95\x5C"},
        {"accented letter has no 932 form", platform::kCodePageShiftJis, u"caf\u00E9", "caf?"},
        {"emoji has no 932 form", platform::kCodePageShiftJis, u"a\U0001F600b", "a?b"},
        {"kana in UTF-8", platform::kCodePageUtf8, u"\u30D3\u30C7\u30AA", "\u30D3\u30C7\u30AA"},
        {"lone surrogate in UTF-8", platform::kCodePageUtf8, std::u16string(u"a") + char16_t(0xD800) + u"b",
         "a?b"},
        {"surrogate pair in UTF-8", platform::kCodePageUtf8, u"a\U0001F600b", "a\U0001F600b"},
        {"two-byte letter in UTF-8", platform::kCodePageUtf8, u"caf\u00E9", "caf\u00E9"},
        {"low surrogate alone at the end", platform::kCodePageUtf8, std::u16string(u"a") + char16_t(0xDC00),
         "a?"},
        {"high surrogate alone at the end", platform::kCodePageUtf8, std::u16string(u"a") + char16_t(0xDBFF),
         "a?"},
        {"high surrogate before a letter", platform::kCodePageUtf8,
         std::u16string(1, char16_t(0xD83D)) + u"x", "?x"},
    };
    for (const auto& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        EXPECT_EQ(TitleOf(c.title), c.expected + ".MP4") << c.name;
    }
}

struct CutCase {
    const char* name;
    unsigned codePage;
    std::u16string title;
    size_t expectedBytes; ///< of the title before ".MP4"
};

TEST(VideoTitleTextTest, LongTitleIsCutAtCharacterBoundaryToFitTheBuffer) {
    // The title may take 255 bytes before ".MP4", and only whole characters count. Three-byte
    // characters after one ASCII letter give 1 + 84 * 3 = 253, as one more would make 256.
    // Four-byte ones give 63 * 4 = 252. In 932, one leading letter gives 1 + 127 * 2 = 255, but
    // two give 2 + 126 * 2 = 254.
    const CutCase cases[] = {
        {"ASCII", platform::kCodePageUtf8, Repeat(u"x", 300), 255},
        {"exactly fits", platform::kCodePageUtf8, Repeat(u"x", 255), 255},
        {"two-byte UTF-8", platform::kCodePageUtf8, Repeat(u"\u00E9", 200), 254},
        {"three-byte UTF-8 after one ASCII", platform::kCodePageUtf8,
         std::u16string(u"a").append(Repeat(u"\u65E5", 100)), 253},
        {"four-byte UTF-8", platform::kCodePageUtf8, Repeat(u"\U0001F600", 80), 252},
        {"double-byte 932", platform::kCodePageShiftJis, Repeat(u"\u65E5", 200), 254},
        {"double-byte 932 after one ASCII", platform::kCodePageShiftJis,
         std::u16string(u"a").append(Repeat(u"\u65E5", 200)), 255},
        {"double-byte 932 after two ASCII", platform::kCodePageShiftJis,
         std::u16string(u"ab").append(Repeat(u"\u65E5", 200)), 254},
        {"half-width kana are one byte", platform::kCodePageShiftJis, Repeat(u"\uFF76", 300), 255},
    };
    for (const auto& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        auto title = TitleOf(c.title);
        ASSERT_TRUE(title) << c.name;
        // The 4 is the length of ".MP4". This has to be an ASSERT, because substr throws when it
        // starts beyond the end of a shorter title.
        ASSERT_EQ(title->size(), c.expectedBytes + 4) << c.name;
        EXPECT_EQ(title->substr(c.expectedBytes), ".MP4") << c.name;
        // What is left is the start of the whole title, character for character.
        std::string whole = platform::WideToAnsi(c.title);
        EXPECT_EQ(whole.substr(0, c.expectedBytes), title->substr(0, c.expectedBytes)) << c.name;
        // Half a character would still pass the prefix comparison, so the kept bytes must also
        // decode again.
        EXPECT_TRUE(platform::AnsiToWide(title->substr(0, c.expectedBytes))) << c.name;
    }
}

TEST(VideoTitleTextTest, BufferHoldsTitleAndZeroWithinItsSize) {
    platform::ScopedCodePage codePage(platform::kCodePageShiftJis);
    auto title = TitleOf(Repeat(u"\u65E5", 400));
    ASSERT_TRUE(title);
    // Strictly less, because the terminating zero needs a byte too. The 400 characters would take
    // 800 bytes uncut.
    EXPECT_LT(title->size(), kVideoTitleBufferBytes);
}

// Both limit and expected are byte offsets into text, which is already encoded in the code page.
struct BoundaryCase {
    const char* name;
    unsigned codePage;
    std::string text;
    size_t limit;
    size_t expected;
};

TEST(VideoTitleTextTest, CharacterBoundaryNeverSplitsACharacter) {
    // In the bytes 88 9F 88 9F, 0x9F can also be a lead byte, so looking only at the bytes next to
    // the limit can mislead. Counted from the start, the characters begin at 0 and 2, so limit 3
    // falls inside the second one and the answer is 2. A limit beyond the text gives the text's
    // length.
    const BoundaryCase cases[] = {
        {"whole text fits", platform::kCodePageUtf8, "abc", 5, 3},
        {"inside a UTF-8 sequence", platform::kCodePageUtf8, "a\xE6\x97\xA5", 2, 1},
        {"after a UTF-8 sequence", platform::kCodePageUtf8, "a\xE6\x97\xA5z", 4, 4},
        {"inside a 932 pair", platform::kCodePageShiftJis, "a\x95\x5C", 2, 1},
        {"trail byte that looks like a lead byte", platform::kCodePageShiftJis, "\x88\x9F\x88\x9F", 3, 2},
        {"limit zero", platform::kCodePageShiftJis, "\x88\x9F", 0, 0},
    };
    for (const auto& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        EXPECT_EQ(CharacterBoundaryAtOrBefore(c.text, c.limit), c.expected) << c.name;
    }
}

} // namespace
