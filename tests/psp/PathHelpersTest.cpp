#include "psp/PathHelpers.h"

#include "platform/CodePage.h"
#include "platform/Volumes.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using platform::kCodePageShiftJis;
using platform::kCodePageUtf8;

// C: a ready fixed disk, D: a drive whose folder is gone although it answers the free-space query,
// E: an empty card-reader slot, F: a card with a zero geometry.
class DrivePathTest : public ::testing::Test {
protected:
    DrivePathTest() {
        m_temp.MakeDir("c/Folder");
        m_temp.WriteFile("c/Folder/clip.mp4", "data");
        m_volumes.Add('C', platform::DRIVE_FIXED, (m_temp.Path() / "c").string())
            .Add('D', platform::DRIVE_FIXED, (m_temp.Path() / "gone").string())
            .AddEmpty('E')
            .Add('F', platform::DRIVE_REMOVABLE, m_temp.MakeDir("f").string())
            .SetGeometry('F', platform::DiskGeometry{0, 512, 0, 2000});
        m_temp.MakeDir("f/PSP");
    }

    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_guard{m_volumes};
};

struct PathCase {
    std::string path;
    int expected;
};

TEST_F(DrivePathTest, DriveStateFollowsLetterLengthAndReadiness) {
    const PathCase cases[] = {
        {"C:", 3},
        {"c:", 3},
        {"C:\\", 2},
        {"c:\\Folder\\missing", 2},
        {"E:", 4},
        {"E:\\", 4},
        {"F:\\PSP", 4},
        {"Z:", 0},
        {"Z:\\x", 0},
        {"\\\\server\\share", 0},
        {"Folder\\clip.mp4", 0},
        {"", 0},
        {"C", 0},
        {"1:\\", 0},
        {"C;\\", 0},
        {std::string("C:\\Folder\0x", 11), 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetDriveState(c.path), c.expected) << c.path;
    }
}

TEST_F(DrivePathTest, PathKindTellsFilesFoldersAndUnreadyDrives) {
    const PathCase cases[] = {
        {"C:", 2},
        {"C:\\Folder", 2},
        {"c:\\folder", 2}, // names ignore case, as on the memory stick's own file system
        {"C:\\Folder\\clip.mp4", 1},
        {"C:\\Folder\\missing.mp4", 0},
        {"E:", 4},
        {"E:\\anything", 4},
        {"F:\\PSP", 4},
        {"Z:\\Folder", 0},
        {"\\\\server\\share\\Folder", 0},
        {"Folder", 0},
        {std::string("C:\\Folder\0\\clip.mp4", 19), 0},
        // A folder named with a trailing separator is not found, as the file search would not find it;
        // the root is written that way and stays a folder.
        {"C:\\Folder\\", 0},
        {"C:\\Folder\\\\", 0},
        {"C:\\", 2},
        {"c:\\", 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPathKind(c.path), c.expected) << c.path;
    }
}

TEST_F(DrivePathTest, TrailingByteOfADoubleByteNameIsNoSeparator) {
    platform::ScopedCodePage codePage(kCodePageShiftJis);
    m_temp.MakeDir("c/\u8868"); // "表" is 0x95 0x5C in Shift-JIS
    EXPECT_EQ(GetPathKind("C:\\\x95\x5C"), 2);
    EXPECT_EQ(GetPathKind("C:\\\x95\x5C\\"), 0);
}

TEST_F(DrivePathTest, BareDriveIsAFolderWithoutAnyFileSearch) {
    // D: answers as ready but its folder does not exist: only a file search could find that out.
    EXPECT_EQ(GetPathKind("D:"), 2);
    EXPECT_EQ(GetPathKind("D:\\"), 0);
}

struct SeparatorCase {
    unsigned codePage;
    std::string path;
    int expected;
};

TEST(FindLastSeparator, StepsOverDoubleByteCharacters) {
    const SeparatorCase cases[] = {
        {kCodePageShiftJis, "X:\\MP_ROOT\\100MNV01\\M4V00001.MP4", 20},
        {kCodePageShiftJis, "M4V00001.MP4", 0},
        {kCodePageShiftJis, "C:\\dir\\", 7},
        {kCodePageShiftJis, "", 0},
        // "表" is 0x95 0x5C: its second byte is no separator.
        {kCodePageShiftJis, "C:\\\x95\x5C", 3},
        {kCodePageShiftJis, "C:\\\x95\x5C\\a.mp4", 6},
        {kCodePageShiftJis, "\x95\x5C\x95\x5C", 0},
        // A lead byte at the very end ends the walk.
        {kCodePageShiftJis, "a\\\x81", 2},
        {kCodePageShiftJis, std::string("a\\b\0\\c", 6), 2},
        // In UTF-8 no byte is a lead byte, and no sequence holds a backslash value.
        {kCodePageUtf8, "C:\\\x95\x5C", 5},
        {kCodePageUtf8, "C:\\日本\\ビデオ.mp4", 10},
        {kCodePageUtf8, "a\\\x81", 2},
    };
    for (const auto& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        EXPECT_EQ(FindLastSeparator(c.path), c.expected) << c.path << " in " << c.codePage;
    }
}

int Sign(int value) {
    return (value > 0) - (value < 0);
}

struct CompareCase {
    unsigned codePage;
    std::string a;
    std::string b;
    int count;
    int expectedSign;
};

TEST(CompareNoCaseDbcs, FoldsAsciiLettersOnlyOutsideDoubleByteCharacters) {
    const CompareCase cases[] = {
        {kCodePageShiftJis, "ABC", "abd", 2, 0},
        {kCodePageShiftJis, "ABC", "abd", 3, -1},
        {kCodePageShiftJis, "abd", "ABC", 3, 1},
        {kCodePageShiftJis, "x", "y", 0, 0},
        {kCodePageShiftJis, "x", "y", -3, 0},
        {kCodePageShiftJis, "[", "{", 1, -1},  // punctuation is never folded
        {kCodePageUtf8, "\xE9", "\xC9", 1, 1}, // bytes outside ASCII are never folded
        // Second bytes 0x41 'A' and 0x61 'a' of a double-byte character are not letters.
        {kCodePageShiftJis, "\x82\x41", "\x82\x61", 2, -1},
        {kCodePageUtf8, "\x82\x41", "\x82\x61", 2, 0},
        // Whether a character is double-byte is decided by the first string.
        {kCodePageShiftJis, "\x82\x41", "aA", 2, 1},
        // A double-byte character that starts at the last position is compared whole.
        {kCodePageShiftJis, "x\x82\x41", "x\x82\x61", 2, -1},
        // Past its end a string reads as its terminating zero.
        {kCodePageShiftJis, "ab", "AB", 10, 0},
        {kCodePageShiftJis, "ab", "abc", 10, -1},
        {kCodePageShiftJis, "abc", "AB", 10, 1},
        {kCodePageShiftJis, "\x82", "\x82\x41", 2, -1},
    };
    for (const auto& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        EXPECT_EQ(Sign(CompareNoCaseDbcs(c.a, c.b, c.count)), c.expectedSign)
            << c.a << " / " << c.b << " over " << c.count << " in " << c.codePage;
    }
}

struct FlagCase {
    unsigned codePage;
    std::string text;
    int expected;
};

TEST(HasMp4Extension, AcceptsAnyCaseOfDotMp4AtTheEnd) {
    const FlagCase cases[] = {
        {kCodePageShiftJis, "clip.MP4", 1},
        {kCodePageShiftJis, ".mp4", 1},
        {kCodePageShiftJis, "C:\\MP_ROOT\\100MNV01\\M4V00001.Mp4", 1},
        {kCodePageShiftJis, "\x83\x72\x83\x66\x83\x49.mP4", 1},
        {kCodePageUtf8, "ビデオ.MP4", 1},
        {kCodePageShiftJis, "mp4", 0},
        {kCodePageShiftJis, "", 0},
        {kCodePageShiftJis, "clip.mp4x", 0},
        {kCodePageShiftJis, "clip.mp3", 0},
        {kCodePageShiftJis, "clip_mp4", 0},
        {kCodePageShiftJis, "clip.THM", 0},
        // The last four bytes begin with a lead byte: a double-byte character, not ".mp4".
        {kCodePageShiftJis, "\x81mp4", 0},
        {kCodePageShiftJis, std::string("clip.mp4\0.txt", 13), 1},
    };
    for (const auto& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        EXPECT_EQ(HasMp4Extension(c.text), c.expected) << c.text;
    }
}

TEST(IsDriveRoot, AcceptsExactlyLetterColonBackslash) {
    const FlagCase cases[] = {
        {kCodePageShiftJis, "c:\\", 1}, {kCodePageShiftJis, "C:\\", 1},  {kCodePageShiftJis, "z:\\", 1},
        {kCodePageShiftJis, "C:", 0},   {kCodePageShiftJis, "C:\\x", 0}, {kCodePageShiftJis, "C:/", 0},
        {kCodePageShiftJis, "1:\\", 0}, {kCodePageShiftJis, "::\\", 0},  {kCodePageShiftJis, "", 0},
        {kCodePageShiftJis, "\\\\", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsDriveRoot(c.text), c.expected) << c.text;
    }
}

} // namespace
