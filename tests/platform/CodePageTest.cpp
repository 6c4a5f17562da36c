/*
 * Checks the conversions between wide text, host names in UTF-8 and the active code page, for
 * Shift-JIS (932) and UTF-8. Each conversion test sets the code page with a ScopedCodePage; where
 * both are covered, the first one lives in an inner block so that it ends before the second
 * begins. Two policies are told apart: WideToAnsi and Ansi put '?' for what the code page lacks,
 * while AnsiToWide, HostToAnsi and AnsiToHost give nullopt.
 */
#include "platform/CodePage.h"

#include <gtest/gtest.h>

namespace {

using platform::kCodePageShiftJis;
using platform::kCodePageUtf8;
using platform::ScopedCodePage;

// "ビデオ" in code page 932.
const std::string kVideoSjis = "\x83\x72\x83\x66\x83\x49";

TEST(CodePageTest, CodesetNamesGiveTheirCodePage) {
    struct Case {
        const char* codeset;
        unsigned codePage;
    };
    // Letter case does not matter, and a name that is not a form of Shift-JIS, even another
    // Japanese one such as EUC-JP or an empty one, falls to UTF-8.
    for (const Case& c : {Case{"SHIFT_JIS", kCodePageShiftJis}, Case{"sjis", kCodePageShiftJis},
                          Case{"CP932", kCodePageShiftJis}, Case{"WINDOWS-31J", kCodePageShiftJis},
                          Case{"UTF-8", kCodePageUtf8}, Case{"ANSI_X3.4-1968", kCodePageUtf8},
                          Case{"EUC-JP", kCodePageUtf8}, Case{"", kCodePageUtf8}}) {
        EXPECT_EQ(platform::CodePageOfCodeset(c.codeset), c.codePage) << c.codeset;
    }
}

TEST(CodePageTest, LeadBytesOfShiftJisOnly) {
    {
        ScopedCodePage sjis(kCodePageShiftJis);
        // The lead bytes form two ranges, 0x81 to 0x9F and 0xE0 to 0xFC; their ends are tested
        // here and their outer neighbours 0x80, 0xA0, 0xDF and 0xFD below.
        for (int byte : {0x81, 0x9F, 0xE0, 0xFC, 0x83}) {
            EXPECT_TRUE(platform::IsLeadByte(static_cast<unsigned char>(byte))) << byte;
        }
        for (int byte : {0x00, 0x41, 0x5C, 0x80, 0xA0, 0xB1, 0xDF, 0xFD, 0xFF}) {
            EXPECT_FALSE(platform::IsLeadByte(static_cast<unsigned char>(byte))) << byte;
        }
    }
    ScopedCodePage utf8(kCodePageUtf8);
    // UTF-8 has multi-byte characters too, but their first bytes, such as 0xE3, must not count as
    // lead bytes.
    for (int byte : {0x81, 0xE3, 0xC3, 0xFC}) {
        EXPECT_FALSE(platform::IsLeadByte(static_cast<unsigned char>(byte))) << byte;
    }
}

TEST(CodePageTest, ScopedCodePageRestores) {
    unsigned before = platform::GetACP();
    {
        ScopedCodePage sjis(kCodePageShiftJis);
        EXPECT_EQ(platform::GetACP(), kCodePageShiftJis);
    }
    EXPECT_EQ(platform::GetACP(), before);
}

TEST(CodePageTest, WideToAnsiShiftJisUsesDefaultCharacter) {
    ScopedCodePage sjis(kCodePageShiftJis);
    EXPECT_EQ(platform::WideToAnsi(u"ビデオ"), kVideoSjis);
    EXPECT_EQ(platform::WideToAnsi(u"a\u00E9\u65E5"), "a?\x93\xFA"); // é is not in 932
    // A surrogate without its partner costs one '?' and leaves the letters around it alone.
    EXPECT_EQ(platform::WideToAnsi(std::u16string(u"a") + char16_t(0xD800) + u"b"), "a?b");
    // This character is two UTF-16 units but one character, so it gives one '?' and not two.
    EXPECT_EQ(platform::WideToAnsi(u"\U0001F600x"), "?x");
    EXPECT_EQ(platform::WideToAnsi(u"\uFF71"), "\xB1"); // half-width katakana is one byte
    // One-way mappings of the converter are no exact form: a yen sign must not become a backslash.
    EXPECT_EQ(platform::WideToAnsi(u"A\u00A5B\u203E\u301C\uFF5E"), "A?B??\x81\x60");
}

TEST(CodePageTest, WideToAnsiUtf8) {
    ScopedCodePage utf8(kCodePageUtf8);
    EXPECT_EQ(platform::WideToAnsi(u"日本"), "日本");
    EXPECT_EQ(platform::WideToAnsi(u"\U0001F600"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(platform::WideToAnsi(std::u16string(u"a") + char16_t(0xDC00)), "a?");
    // A high surrogate followed by an ordinary letter must not swallow that letter.
    EXPECT_EQ(platform::WideToAnsi(std::u16string(1, char16_t(0xD83D)) + u"x"), "?x");
}

TEST(CodePageTest, AnsiToWideRejectsInvalidBytes) {
    {
        ScopedCodePage sjis(kCodePageShiftJis);
        EXPECT_EQ(platform::AnsiToWide(kVideoSjis + "\\a"), u"ビデオ\\a");
        EXPECT_EQ(platform::AnsiToWide("\x95\x5C"), u"表"); // second byte 0x5C is no backslash
        // A lead byte at the very end has no second byte, so the whole text is refused, "abc"
        // included.
        EXPECT_EQ(platform::AnsiToWide("abc\x81"), std::nullopt);
        EXPECT_EQ(platform::AnsiToWide("\xFF"), std::nullopt);
    }
    ScopedCodePage utf8(kCodePageUtf8);
    EXPECT_EQ(platform::AnsiToWide("\xE6\x97\xA5"), u"日");
    // In order: a wrong continuation byte, an overlong form of '/', an encoded surrogate, a value
    // above U+10FFFF, and a sequence cut short.
    for (const char* invalid : {"\xC3\x28", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE6\x97"}) {
        EXPECT_EQ(platform::AnsiToWide(invalid), std::nullopt) << invalid;
    }
}

TEST(CodePageTest, HostNamesConvertExactlyOrNotAtAll) {
    {
        ScopedCodePage sjis(kCodePageShiftJis);
        EXPECT_EQ(platform::HostToAnsi("ビデオ.MP4"), kVideoSjis + ".MP4");
        EXPECT_EQ(platform::HostToAnsi("caf\u00E9"), std::nullopt);
        EXPECT_EQ(platform::HostToAnsi("100\u00A5"), std::nullopt);
        // The same yen sign that HostToAnsi refuses becomes '?' here. A file name altered that way
        // would name another file, so names need the strict form.
        EXPECT_EQ(platform::Ansi("\u00A5"), "?");
        EXPECT_EQ(platform::HostToAnsi("\xFF"), std::nullopt);
        EXPECT_EQ(platform::AnsiToHost(kVideoSjis), "ビデオ");
        EXPECT_EQ(platform::AnsiToHost("\x81"), std::nullopt);
    }
    ScopedCodePage utf8(kCodePageUtf8);
    EXPECT_EQ(platform::HostToAnsi("caf\u00E9"), "caf\u00E9");
    EXPECT_EQ(platform::HostToAnsi("a\xFF"), std::nullopt);
    EXPECT_EQ(platform::AnsiToHost("a\xFF"), std::nullopt);
}

TEST(CodePageTest, LiteralsFollowTheCodePage) {
    {
        ScopedCodePage sjis(kCodePageShiftJis);
        EXPECT_EQ(platform::Ansi("ビデオ"), kVideoSjis);
    }
    ScopedCodePage utf8(kCodePageUtf8);
    EXPECT_EQ(platform::Ansi("ビデオ"), "ビデオ");
}

} // namespace
