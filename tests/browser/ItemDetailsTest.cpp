/*
 * Checks the three texts shown for an item: its size, its time and its type name. The expected
 * strings depend on process-wide settings, so the time test fixes the time zone and the type test
 * fixes the code page before calling the formatter.
 */
#include "browser/ItemDetails.h"

#include "platform/CodePage.h"
#include "tests/fakes/ScopedEnv.h"

#include <ctime>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(FormatItemSizeTest, WholeKilobytesRoundedUpWithSeparators) {
    struct Case {
        uint64_t bytes;
        const char* shown;
    };
    // Any started kilobyte counts whole, so 1025 bytes give 2 KB. The last case is one byte short
    // of 4,194,304 KB; rounding up by adding 1023 in 32 bits would wrap there.
    for (const Case& c : {Case{0, "0 KB"}, Case{1, "1 KB"}, Case{1024, "1 KB"}, Case{1025, "2 KB"},
                          Case{999 * 1024, "999 KB"}, Case{1000 * 1024, "1,000 KB"},
                          Case{1234567ull * 1024, "1,234,567 KB"}, Case{4294967295ull, "4,194,304 KB"}}) {
        EXPECT_EQ(FormatItemSize(c.bytes), c.shown) << c.bytes;
    }
}

TEST(FormatItemTimeTest, LocalDateThenHourWithoutPaddingAndMinutes) {
    {
        // The C library picks up TZ in tzset, hence the call after the change and another once
        // this scope has ended.
        fakes::ScopedEnv zone("TZ", "UTC");
        ::tzset();
        EXPECT_EQ(FormatItemTime(0), "1970/01/01 0:00");
        EXPECT_EQ(FormatItemTime(1798158840), "2026/12/25 0:34");
        EXPECT_EQ(FormatItemTime(1798201380), "2026/12/25 12:23");
    }
    ::tzset();
}

TEST(ItemTypeNameTest, ByKindAndExtension) {
    platform::ScopedCodePage codePage(platform::kCodePageUtf8);
    struct Case {
        const char* parsingName;
        uint32_t flags;
        const char* type;
    };
    // A dot in a folder name or at the very end gives no extension, and full-width letters are not
    // upper-cased.
    for (const Case& c : {
             Case{"P:\\MP_ROOT", LIDF_FOLDER | LIDF_FILESYSTEM, "ファイル フォルダ"},
             Case{"P:\\a.mp4", LIDF_FILESYSTEM, "MP4 ファイル"},
             Case{"P:\\a.Thm", LIDF_FILESYSTEM, "THM ファイル"},
             Case{"P:\\dir.x\\README", LIDF_FILESYSTEM, "ファイル"},
             Case{"P:\\name.", LIDF_FILESYSTEM, "ファイル"},
             Case{"P:\\写真.ｊｐｇ", LIDF_FILESYSTEM, "ｊｐｇ ファイル"},
             Case{"::{20D04FE0-3AEA-1069-A2D8-08002B30309D}", LIDF_FOLDER, "システム フォルダ"},
         }) {
        ListItemData item(c.parsingName, nullptr, c.flags, platform::SHGetMalloc());
        EXPECT_EQ(ItemTypeName(item), c.type) << c.parsingName;
    }
}

} // namespace
