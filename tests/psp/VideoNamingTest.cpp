/*
 * Covers the three naming functions one at a time: which file names count as PSP videos, how a
 * title is cut to a usable file name, and which free number a new video gets. The first two are
 * checked against tables of inputs without any files, the title cases under the code page each one
 * names. The number search needs a drive, so NextVideoNameTest maps P: to a temporary folder and
 * E: to a drive without a medium, and Create puts files in the video folder before a search.
 */
#include "psp/VideoNaming.h"

#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>

namespace {

struct NameCase {
    const char* name;
    int expected;
};

// "M4V" must be in upper case while the extension may have any case, with exactly five digits
// between them and nothing after. "M4V-0001.MP4" guards against reading the digits with a number
// parser that takes a sign, and the shortest inputs against reading past the end of the text.
TEST(VideoNamingTest, RecognisesOnlyPspVideoNames) {
    const NameCase cases[] = {
        {"M4V00001.MP4", 1},  {"M4V99999.mp4", 1}, {"M4V12345.Mp4", 1},  {"m4v00001.MP4", 0},
        {"M4v00001.MP4", 0},  {"M4V0001.MP4", 0},  {"M4V000001.MP4", 0}, {"M4V00001.MP4.bak", 0},
        {"M4V00001.THM", 0},  {"M4V0000A.MP4", 0}, {"M4V 0001.MP4", 0},  {"M4V00001MP4", 0},
        {"M4V00001.MP", 0},   {"M4V00001", 0},     {"M4V", 0},           {"", 0},
        {"XM4V00001.MP4", 0}, {"M4V-0001.MP4", 0}, {"M4V00001.MP4 ", 0}, {"M4V00001_MP4", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsVideoFileName(c.name), c.expected) << c.name;
    }
}

std::string Repeat(std::string_view unit, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        text.append(unit);
    }
    return text;
}

// An empty `expected` means that no name can be made and the video has to keep its own.
struct TitleNameCase {
    const char* name;
    unsigned codePage;
    std::string folder;
    std::string title; ///< as the reader gives it, ".MP4" appended
    std::optional<std::string> expected;
};

// Two limits apply at once. The name may take 255 bytes once converted for the host, and folder
// and name together 259 bytes in the current code page. The extension is kept whole, so the text
// before it gives way.
TEST(VideoNamingTest, ALongTitleIsCutAtACharacterToFitTheNameAndThePath) {
    const std::string a = "あ";               // three bytes in UTF-8
    const std::string aShiftJis = "\x82\xa0"; // the same in two bytes of Shift-JIS, three on the host
    const std::string kanaShiftJis = "\xb1";  // half-width ｱ: one byte of Shift-JIS, three on the host
    const std::string root = "P:\\";
    const std::string videos = "P:\\MP_ROOT\\100MNV01\\"; // 20 bytes: 235 are left for the title text
    // Under Shift-JIS the limits count differently. In the root 127 characters would take 381
    // bytes on the host, so 83 remain: 249 and ".MP4". After the 154-byte folder 101 bytes are
    // left for text, which is 50 characters of two bytes. A folder of 254 bytes leaves a single
    // byte of text, enough for "x" but not for a three-byte character. The separator is refused
    // although a cut at 251 bytes would have removed it.
    const TitleNameCase cases[] = {
        {"short", platform::kCodePageUtf8, videos, "花火.MP4", "花火.MP4"},
        {"83 characters fit 255 bytes", platform::kCodePageUtf8, root, Repeat(a, 83) + ".MP4",
         Repeat(a, 83) + ".MP4"},
        {"84 characters do not", platform::kCodePageUtf8, root, Repeat(a, 84) + ".MP4",
         Repeat(a, 83) + ".MP4"},
        {"the longest the reader gives", platform::kCodePageUtf8, root, Repeat(a, 85) + ".MP4",
         Repeat(a, 83) + ".MP4"},
        {"ASCII", platform::kCodePageUtf8, root, std::string(255, 'x') + ".MP4",
         std::string(251, 'x') + ".MP4"},
        {"never inside a character", platform::kCodePageUtf8, root, std::string(249, 'x') + a + ".MP4",
         std::string(249, 'x') + ".MP4"},
        {"the path limit comes first", platform::kCodePageUtf8, videos, Repeat(a, 84) + ".MP4",
         Repeat(a, 78) + ".MP4"},
        {"one byte left", platform::kCodePageUtf8, "P:\\" + std::string(250, 'f') + "\\", "x" + a + ".MP4",
         "x.MP4"},
        {"not one character left", platform::kCodePageUtf8, "P:\\" + std::string(250, 'f') + "\\", a + ".MP4",
         std::nullopt},
        {"no room for the extension", platform::kCodePageUtf8, "P:\\" + std::string(251, 'f') + "\\", "x.MP4",
         std::nullopt},
        {"a separator", platform::kCodePageUtf8, root, std::string(300, 'x') + "\\y.MP4", std::nullopt},
        {"a leading dot", platform::kCodePageUtf8, root, "." + std::string(300, 'x') + ".MP4", std::nullopt},
        {"only the extension", platform::kCodePageUtf8, root, ".MP4", std::nullopt},
        {"Shift-JIS counted on the host", platform::kCodePageShiftJis, root, Repeat(aShiftJis, 127) + ".MP4",
         Repeat(aShiftJis, 83) + ".MP4"},
        {"Shift-JIS that fits", platform::kCodePageShiftJis, root, Repeat(aShiftJis, 83) + ".MP4",
         Repeat(aShiftJis, 83) + ".MP4"},
        {"half-width kana grow threefold", platform::kCodePageShiftJis, root,
         Repeat(kanaShiftJis, 200) + ".MP4", Repeat(kanaShiftJis, 83) + ".MP4"},
        {"Shift-JIS under the path limit", platform::kCodePageShiftJis, "P:\\" + std::string(150, 'f') + "\\",
         Repeat(aShiftJis, 127) + ".MP4", Repeat(aShiftJis, 50) + ".MP4"},
    };
    for (const auto& c : cases) {
        platform::ScopedCodePage codePage(c.codePage);
        const std::optional<std::string> name = MakeTitleFileName(c.folder, c.title);
        EXPECT_EQ(name, c.expected) << c.name;
        // Holds a produced name against both limits directly, apart from the expected text in the
        // table.
        if (name) {
            EXPECT_LE(c.folder.size() + name->size(), platform::kMaxPathBytes) << c.name;
            EXPECT_LE(platform::AnsiToHost(*name).value_or("").size(), kMaxHostNameBytes) << c.name;
        }
    }
}

// P: a ready removable drive over a temporary folder; E: an empty card-reader slot.
class NextVideoNameTest : public ::testing::Test {
protected:
    NextVideoNameTest() {
        // Drives are added after m_guard has installed the service, because members are
        // constructed before this body runs.
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_temp.MakeDir("stick").string()).AddEmpty('E');
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    }

    // A name may contain a folder: "M4V00001.MP4/inside" creates a directory called M4V00001.MP4.
    void Create(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            m_temp.WriteFile(std::string("stick/MP_ROOT/100MNV01/") + name, "x");
        }
    }

    // Keep this order: m_guard refers to m_volumes, so it has to be built later and destroyed
    // earlier.
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_guard{m_volumes};
};

struct FolderCase {
    const char* name;
    std::initializer_list<const char*> files;
    const char* expected; ///< the name after the folder's backslash
};

TEST_F(NextVideoNameTest, TakesTheLowestNumberWhoseVideoAndThumbnailAreFree) {
    // A number is free only if neither its video nor its thumbnail exists. With M4V00001.MP4 and
    // M4V00003.MP4 present the answer is 2, not one past the highest.
    const FolderCase cases[] = {
        {"empty folder", {}, "M4V00001"},
        {"gap filled first", {"M4V00001.MP4", "M4V00003.MP4"}, "M4V00002"},
        {"thumbnail alone takes its number", {"M4V00001.THM"}, "M4V00002"},
        {"names found whatever their case", {"m4v00001.mp4", "M4V00002.thm"}, "M4V00003"},
        {"other files do not count", {"notes.txt", "M4V1.MP4", "M4V00002.MP4"}, "M4V00001"},
        {"a folder of that name takes it", {"M4V00001.MP4/inside"}, "M4V00002"},
    };
    for (const auto& c : cases) {
        auto folder = std::filesystem::path(m_temp.Path()) / "stick/MP_ROOT/100MNV01";
        // The cases share one fixture, so the folder is emptied before each of them.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Create(c.files);
        EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01"),
                  std::string("P:\\MP_ROOT\\100MNV01\\") + c.expected)
            << c.name;
    }
}

// The separator is added without looking at how the folder ends, so "P:\" comes out with two
// backslashes. Callers that want one have to pass the folder without its own.
TEST_F(NextVideoNameTest, DriveRootGetsItsOwnSeparatorAndOneMore) {
    EXPECT_EQ(MakeNextVideoName("P:\\"), "P:\\\\M4V00001");
    EXPECT_EQ(MakeNextVideoName("P:"), "P:\\M4V00001");
}

TEST_F(NextVideoNameTest, NoNameWhenTheDriveIsNotReady) {
    // An empty string is how the search reports that it has no name to give.
    EXPECT_EQ(MakeNextVideoName("E:\\MP_ROOT\\100MNV01"), "");
}

TEST_F(NextVideoNameTest, TheDriveIsAskedOncePerSearchNotPerProbe) {
    for (int number = 1; number <= 30; ++number) {
        char name[16];
        // Padded to five digits, as in M4V00007, so that the files match the names the search
        // looks for.
        std::snprintf(name, sizeof name, "M4V%05d.MP4", number);
        Create({name});
    }
    // The counter is read beforehand, so only the queries made by the next search are counted.
    // That search has to pass 30 taken numbers and may still ask the drive only once.
    const int before = m_volumes.freeSpaceQueries;
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01"), "P:\\MP_ROOT\\100MNV01\\M4V00031");
    EXPECT_EQ(m_volumes.freeSpaceQueries - before, 1);
    // The second argument is the first number to try: 20 to 30 are taken, so 31 is found again.
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 20), "P:\\MP_ROOT\\100MNV01\\M4V00031");
    // A letter not in use names nothing anywhere, so every number is free there.
    EXPECT_EQ(MakeNextVideoName("Q:\\MP_ROOT", 7), "Q:\\MP_ROOT\\M4V00007");
}

// The console counts to 99999: that number is still given, and none after it.
TEST_F(NextVideoNameTest, NinetyNineThousandNineHundredNinetyNineIsTheLastNumber) {
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 99998), "P:\\MP_ROOT\\100MNV01\\M4V99998");
    Create({"M4V99998.MP4"});
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 99998), "P:\\MP_ROOT\\100MNV01\\M4V99999");
    // A thumbnail alone uses up the last number, and the search must give up instead of going on
    // to six digits or starting over at 1.
    Create({"M4V99999.THM"});
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 99998), "");
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 100000), "");
}

TEST_F(NextVideoNameTest, NoNameWhenTheFullVideoPathWouldPassMaxPath) {
    // The folder, "\M4V", five digits and ".MP4" must stay within 259 bytes.
    const std::string fits = "P:\\" + std::string(243, 'f');
    const std::string tooLong = fits + "g";
    ASSERT_EQ(fits.size() + 13, 259u);
    // The returned name has no extension, yet room for ".MP4" is already reserved, so the full
    // path cannot turn out too long later.
    EXPECT_EQ(MakeNextVideoName(fits), fits + "\\M4V00001");
    EXPECT_EQ(MakeNextVideoName(tooLong), "");
}

} // namespace
