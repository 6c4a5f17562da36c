/*
 * Exercises the path helpers on literal strings alone, without files or volumes: whether a path
 * lies directly in a folder, whether a list holds an entry, and how lists are put together and
 * split. The folder test depends on the code page, so the tests for it set one first.
 */
#include "transfer/PathListOps.h"

#include "platform/CodePage.h"
#include "platform/PathList.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// One question to IsDirectChildOf, with its answer as the int it returns: 1 for the folder itself
// or a direct child, 0 for anything else.
struct ChildCase {
    std::string path;
    std::string folder;
    int expected;
};

// A folder may be given with or without its final backslash, and case is ignored. A shared prefix
// is not enough: "C:\a\b.txt" starts with "C:\a\b" but has no separator there.
TEST(IsDirectChildOfTest, FolderItselfAndDirectChildrenOnly) {
    platform::ScopedCodePage codePage(platform::kCodePageShiftJis);
    // "\x83\x5c" is a Shift-JIS character whose second byte has the value of a backslash.
    const ChildCase cases[] = {
        {"C:\\a\\b\\x.txt", "C:\\a\\b", 1},
        {"C:\\a\\b", "C:\\a\\b", 1},
        {"C:\\a\\b\\", "C:\\a\\b", 1},
        {"E:\\x.mp4", "E:\\", 1},
        {"c:\\A\\B\\x.txt", "C:\\a\\b", 1},
        {"C:\\a\\b\\x.txt", "C:\\a\\b\\", 1},
        {"C:\\a\\b\\\x83\x5c.txt", "C:\\a\\b", 1},
        {"C:\\a\\b.txt", "C:\\a\\b", 0},
        {"C:\\a\\b\\c\\x.txt", "C:\\a\\b", 0},
        {"D:\\a\\b\\x", "C:\\a\\b", 0},
        {"C:\\a", "C:\\a\\b", 0},
        {"E:\\d\\x.mp4", "E:\\", 0},
        // A folder ending in a double-byte character whose second byte is 0x5C has no separator at
        // its end, so a longer name only shares its prefix.
        {"C:\\\x83\x5cx", "C:\\\x83\x5c", 0},
        {"C:\\\x83\x5c\\x", "C:\\\x83\x5c", 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDirectChildOf(c.path, c.folder), c.expected) << c.path << " in " << c.folder;
    }
}

// Read as Shift-JIS, サブ ends in the byte 0x96, a lead byte that would swallow the backslash behind
// it. The deeper file would then pass for a direct child.
TEST(IsDirectChildOfTest, Utf8BytesAreNeverLeadBytes) {
    platform::ScopedCodePage codePage(platform::kCodePageUtf8);
    EXPECT_EQ(IsDirectChildOf("C:\\動画\\x.mp4", "C:\\動画"), 1);
    EXPECT_EQ(IsDirectChildOf("C:\\動画\\サブ\\x.mp4", "C:\\動画"), 0);
}

// Unlike the folder test, this one respects case. An empty path is not found, although the list
// ends in what looks like an empty entry.
TEST(PathListContainsTest, WholeEntriesByteForByte) {
    const std::string list = platform::MakePathList({"C:\\a.MP4", "C:\\a.THM"});
    EXPECT_EQ(PathListContains(list.data(), "C:\\a.THM"), 1);
    EXPECT_EQ(PathListContains(list.data(), "C:\\a.MP4"), 1);
    EXPECT_EQ(PathListContains(list.data(), "c:\\a.thm"), 0);
    EXPECT_EQ(PathListContains(list.data(), "C:\\a"), 0);
    EXPECT_EQ(PathListContains(list.data(), "C:\\a.THM2"), 0);
    EXPECT_EQ(PathListContains(list.data(), ""), 0);
    const std::string empty = platform::MakePathList({});
    EXPECT_EQ(PathListContains(empty.data(), "C:\\a.MP4"), 0);
}

TEST(PathListTest, SplitStopsAtTheEndWithinItsBuffer) {
    const std::string list = platform::MakePathList({"C:\\a", "", "C:\\b"});
    // The length is given because the text contains NULs: two entries of 4 + 1 bytes and the
    // closing NUL make 11. The empty entry was dropped; written out, it would have ended the list
    // after "C:\a".
    ASSERT_EQ(list, std::string("C:\\a\0C:\\b\0\0", 11));
    const auto entries = platform::SplitPathList(list.data(), list.size());
    ASSERT_TRUE(entries);
    // The parts are views into list, which has to outlive them.
    EXPECT_EQ(*entries, (std::vector<std::string_view>{"C:\\a", "C:\\b"}));

    EXPECT_EQ(platform::MakePathList({}), std::string("\0\0", 2));
    // A path with a NUL inside would split into two entries, so it is left out altogether.
    EXPECT_EQ(platform::MakePathList({std::string("C:\\a\0b", 6)}), std::string("\0\0", 2));

    // No second NUL within the buffer: refused, never read beyond it.
    EXPECT_FALSE(platform::SplitPathList(list.data(), list.size() - 1));
    EXPECT_FALSE(platform::SplitPathList("C:\\a", 4));
    EXPECT_FALSE(platform::SplitPathList(list.data(), 0));
    // A single NUL is enough for an empty list, even when the buffer ends right behind it.
    const auto emptyList = platform::SplitPathList("\0", 1);
    ASSERT_TRUE(emptyList);
    EXPECT_TRUE(emptyList->empty());
}

} // namespace
