#include "platform/PathMap.h"

#include "platform/CodePage.h"
#include "platform/linux/FolderIndex.h"
#include "platform/linux/ResolvedPath.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/StillMountTable.h"
#include "tests/fakes/TempDir.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>

namespace {

using platform::FromHostPath;
using platform::ToHostPath;

// "ビデオ" in code page 932, and "表", whose second byte is 0x5C.
const std::string kVideoSjis = "\x83\x72\x83\x66\x83\x49";
const std::string kTableSjis = "\x95\x5C";

class PathMapTest : public ::testing::Test {
protected:
    PathMapTest() {
        volumes.Add('X', platform::DRIVE_REMOVABLE, root);
        volumes.Add('Y', platform::DRIVE_FIXED, root + "/Nested/");
        volumes.AddEmpty('E');
        temp.MakeDir("Folder/Sub");
        temp.WriteFile("Folder/File.TXT", "x");
        temp.MakeDir("Nested");
    }

    fakes::TempDir temp;
    std::string root = temp.Path().string();
    fakes::FakeVolumes volumes;
    platform::ScopedVolumeService installed{volumes};
    platform::ScopedCodePage codePage{platform::kCodePageUtf8};
};

TEST_F(PathMapTest, DriveRootWithOrWithoutBackslash) {
    EXPECT_EQ(ToHostPath("X:"), root);
    EXPECT_EQ(ToHostPath("x:\\"), root);
    EXPECT_EQ(ToHostPath("X:\\\\"), root);
}

TEST_F(PathMapTest, NamesResolveWithoutRegardToCase) {
    EXPECT_EQ(ToHostPath("X:\\Folder\\File.TXT"), root + "/Folder/File.TXT");
    EXPECT_EQ(ToHostPath("X:\\FOLDER\\sub\\"), root + "/Folder/Sub");
    EXPECT_EQ(ToHostPath("X:\\folder\\file.txt"), root + "/Folder/File.TXT");
    // A missing name is kept as written, and so is everything after it.
    EXPECT_EQ(ToHostPath("X:\\folder\\New\\file.txt"), root + "/Folder/New/file.txt");
}

TEST_F(PathMapTest, ExactNameFirstThenFirstInByteOrder) {
    temp.WriteFile("abc", "1");
    temp.WriteFile("ABC", "2");
    temp.WriteFile("Abc", "3");
    EXPECT_EQ(ToHostPath("X:\\abc"), root + "/abc");
    EXPECT_EQ(ToHostPath("X:\\Abc"), root + "/Abc");
    EXPECT_EQ(ToHostPath("X:\\aBC"), root + "/ABC");
}

TEST_F(PathMapTest, FoldsNonAsciiLetters) {
    temp.WriteFile("\xC3\x89t\xC3\xA9", "x");        // "Été"
    temp.WriteFile("\xEF\xBC\xA1\xEF\xBC\xA2", "x"); // full-width "ＡＢ"
    EXPECT_EQ(ToHostPath("X:\\\xC3\xA9T\xC3\x89"), root + "/\xC3\x89t\xC3\xA9");
    EXPECT_EQ(ToHostPath("X:\\\xEF\xBD\x81\xEF\xBD\x82"), root + "/\xEF\xBC\xA1\xEF\xBC\xA2");
}

TEST_F(PathMapTest, FolderIndexFollowsChangesAndReadsAFolderOnce) {
    auto& index = platform::host::FolderIndex::Shared();
    fakes::ScopedStillMounts stillMounts(index);
    // A folder changed within a clock tick is read on every look-up; let the fixture's changes age.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ToHostPath("X:\\Folder\\NEW.txt"), root + "/Folder/NEW.txt");
    uint64_t reads = index.FolderReads();
    for (int i = 0; i < 1000; ++i) {
        ToHostPath("X:\\Folder\\M4V" + std::to_string(10000 + i) + ".THM");
    }
    EXPECT_LE(index.FolderReads() - reads, 1u);
    temp.WriteFile("Folder/new.TXT", "now here");
    EXPECT_EQ(ToHostPath("X:\\Folder\\NEW.txt"), root + "/Folder/new.TXT");
    std::filesystem::remove(temp.Path() / "Folder/new.TXT");
    EXPECT_EQ(ToHostPath("X:\\Folder\\NEW.txt"), root + "/Folder/NEW.txt");
}

TEST_F(PathMapTest, ChangeRightAfterAReadIsSeen) {
    // Where the kernel stamps with a coarse clock, each change lands as often as not within the tick of
    // the read before it, so that the folder's time stamps do not move.
    for (int i = 0; i < 50; ++i) {
        std::string name = "late" + std::to_string(i);
        temp.WriteFile("Folder/" + name + "a", "");
        EXPECT_EQ(ToHostPath("X:\\FOLDER\\" + name + "B"), root + "/Folder/" + name + "B");
        temp.WriteFile("Folder/" + name + "b", "");
        EXPECT_EQ(ToHostPath("X:\\FOLDER\\" + name + "B"), root + "/Folder/" + name + "b");
    }
}

TEST_F(PathMapTest, DotDotStaysOnTheDrive) {
    EXPECT_EQ(ToHostPath("X:\\..\\..\\etc"), root + "/etc");
    EXPECT_EQ(ToHostPath("X:\\Folder\\..\\.\\Folder\\Sub\\.."), root + "/Folder");
}

// Opening a file tries the path as written before any look-up; where every name exists as written it is
// the path the look-up finds, and where the look-up refuses a location there is none.
TEST_F(PathMapTest, PathAsWrittenAgreesWithTheLookUp) {
    for (const char* location :
         {"X:", "X:\\", "X:\\\\", "X:\\Folder\\File.TXT", "X:\\..\\..\\Folder",
          "X:\\Folder\\..\\.\\Folder\\Sub\\..", "X:\\Folder\\Sub\\..\\..\\..", "Y:\\", "Y:\\..",
          "Y:\\..\\..\\Nested", "X:name", "Q:\\", "E:\\", "X:\\a/b", "X:\\bad\xFF", "1:\\"}) {
        EXPECT_EQ(platform::host::HostPathAsWritten(location), ToHostPath(location)) << location;
    }
    EXPECT_EQ(platform::host::HostPathAsWritten(std::string("X:\\a\0b", 7)), std::nullopt);
    EXPECT_EQ(platform::host::HostPathAsWritten("X:\\FOLDER\\..\\Nested\\x"), root + "/Nested/x");
}

TEST_F(PathMapTest, LocationsThatMapToNothing) {
    for (std::string location : {"", "X", "\\\\server\\share", "folder\\x", "X:name", "Q:\\", "E:\\",
                                 "X:\\a/b", "X:\\bad\xFF", "1:\\"}) {
        EXPECT_EQ(ToHostPath(location), std::nullopt) << location;
    }
    EXPECT_EQ(ToHostPath(std::string("X:\\a\0b", 7)), std::nullopt);
    std::string longest = "X:\\" + std::string(platform::kMaxPathBytes - 3, 'a');
    EXPECT_TRUE(ToHostPath(longest));
    EXPECT_EQ(ToHostPath(longest + "a"), std::nullopt);
}

TEST_F(PathMapTest, ShiftJisLocationsBecomeUtf8Names) {
    platform::ScopedCodePage sjis(platform::kCodePageShiftJis);
    temp.MakeDir("\xE8\xA1\xA8"); // "表"
    EXPECT_EQ(ToHostPath("X:\\" + kVideoSjis + "\\a.MP4"), root + "/ビデオ/a.MP4");
    EXPECT_EQ(ToHostPath("X:\\" + kTableSjis + "\\x"), root + "/表/x");
    EXPECT_EQ(ToHostPath("X:\\\x81"), std::nullopt);
    EXPECT_EQ(FromHostPath(root + "/表/x"), "X:\\" + kTableSjis + "\\x");
    EXPECT_EQ(FromHostPath(root + "/caf\xC3\xA9"), std::nullopt); // é has no 932 form
}

TEST_F(PathMapTest, HostPathsMapBackThroughTheLongestFolder) {
    EXPECT_EQ(FromHostPath(root), "X:\\");
    EXPECT_EQ(FromHostPath(root + "/"), "X:\\");
    EXPECT_EQ(FromHostPath(root + "/Folder//File.TXT"), "X:\\Folder\\File.TXT");
    EXPECT_EQ(FromHostPath(root + "/Nested/deep"), "Y:\\deep");
    EXPECT_EQ(FromHostPath(root + "/NestedNot"), "X:\\NestedNot");
    for (const char* location : {"X:\\Folder\\File.TXT", "Y:\\", "X:\\Folder\\Sub"}) {
        auto host = ToHostPath(location);
        ASSERT_TRUE(host) << location;
        EXPECT_EQ(FromHostPath(*host), location);
    }
}

TEST_F(PathMapTest, UnrepresentableHostPathsMapToNothing) {
    std::string tooLong = root + "/" + std::string(platform::kMaxPathBytes, 'a');
    for (const std::string& path :
         {std::string("relative/x"), std::string(""), root + "/back\\slash", root + "/bad\xFF",
          root + "/new\nline", root + "/../x", root + "/./x", tooLong, std::string("/nowhere-else")}) {
        EXPECT_EQ(FromHostPath(path), std::nullopt) << path;
    }
    std::string longest = root + "/" + std::string(platform::kMaxPathBytes - 3, 'a');
    EXPECT_EQ(FromHostPath(longest)->size(), platform::kMaxPathBytes);
}

TEST_F(PathMapTest, HostNamesToAnsi) {
    EXPECT_EQ(platform::HostNameToAnsi("clip.MP4"), "clip.MP4");
    // Control characters cannot be in a Windows name; DEL and the symbols Windows keeps out of names it
    // makes itself are still read as they are.
    EXPECT_EQ(platform::HostNameToAnsi("a\x7f<b>?"), "a\x7f<b>?");
    for (std::string name :
         {"", "a\\b", "a/b", "bad\xFF", "two\nlines", "bell\a", "\x1b[31mred", "tab\t", "\x1f"}) {
        EXPECT_EQ(platform::HostNameToAnsi(name), std::nullopt) << name;
    }
    EXPECT_EQ(platform::HostNameToAnsi(std::string("a\0b", 3)), std::nullopt);
}

// A name of printable ASCII is taken as it is, without a conversion: it must be what the code page's
// own conversion makes of it, in either code page.
TEST_F(PathMapTest, AsciiNamesAreWhatTheCodePageMakesOfThem) {
    std::string everyByte;
    for (char c = 0x20; c < 0x7f; ++c) {
        if (c != '\\' && c != '/') {
            everyByte += c;
        }
    }
    // Names are looked over eight bytes at a time: a byte that refuses a name, or makes it need the
    // conversion, counts in every place of a word and of the last, overlapping one.
    for (const char special : {'\\', '/', '\n', '\x1f', '\x7f', '\xff', '\x80'}) {
        for (const size_t length : {size_t{7}, size_t{8}, size_t{13}, size_t{16}}) {
            for (size_t place = 0; place < length; ++place) {
                std::string name(length, 'a');
                name[place] = special;
                const bool unfit =
                    special == '\\' || special == '/' || static_cast<unsigned char>(special) < 0x20;
                EXPECT_EQ(platform::HostNameToAnsi(name), unfit ? std::nullopt : platform::HostToAnsi(name))
                    << "byte " << int{static_cast<unsigned char>(special)} << " at " << place << " of "
                    << length;
            }
        }
    }
    for (const unsigned codePage : {platform::kCodePageUtf8, platform::kCodePageShiftJis}) {
        const platform::ScopedCodePage scoped(codePage);
        for (const std::string& name : {everyByte, std::string("~"), std::string("M4V00001.MP4")}) {
            EXPECT_EQ(platform::HostNameToAnsi(name), platform::HostToAnsi(name))
                << name << " in " << codePage;
            EXPECT_EQ(platform::HostNameToAnsi(name), name) << name << " in " << codePage;
        }
    }
}

} // namespace
