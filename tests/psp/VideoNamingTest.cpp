#include "psp/VideoNaming.h"

#include "platform/Volumes.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>

namespace {

struct NameCase {
    const char* name;
    int expected;
};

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

// P: a ready removable drive over a temporary folder; E: an empty card-reader slot.
class NextVideoNameTest : public ::testing::Test {
protected:
    NextVideoNameTest() {
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, m_temp.MakeDir("stick").string()).AddEmpty('E');
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    }

    void Create(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            m_temp.WriteFile(std::string("stick/MP_ROOT/100MNV01/") + name, "x");
        }
    }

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
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        Create(c.files);
        EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01"),
                  std::string("P:\\MP_ROOT\\100MNV01\\") + c.expected)
            << c.name;
    }
}

TEST_F(NextVideoNameTest, DriveRootGetsItsOwnSeparatorAndOneMore) {
    EXPECT_EQ(MakeNextVideoName("P:\\"), "P:\\\\M4V00001");
    EXPECT_EQ(MakeNextVideoName("P:"), "P:\\M4V00001");
}

TEST_F(NextVideoNameTest, NoNameWhenTheDriveIsNotReady) {
    EXPECT_EQ(MakeNextVideoName("E:\\MP_ROOT\\100MNV01"), "");
}

TEST_F(NextVideoNameTest, TheDriveIsAskedOncePerSearchNotPerProbe) {
    for (int number = 1; number <= 30; ++number) {
        char name[16];
        std::snprintf(name, sizeof name, "M4V%05d.MP4", number);
        Create({name});
    }
    const int before = m_volumes.freeSpaceQueries;
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01"), "P:\\MP_ROOT\\100MNV01\\M4V00031");
    EXPECT_EQ(m_volumes.freeSpaceQueries - before, 1);
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 20), "P:\\MP_ROOT\\100MNV01\\M4V00031");
    // A letter not in use names nothing anywhere, so every number is free there.
    EXPECT_EQ(MakeNextVideoName("Q:\\MP_ROOT", 7), "Q:\\MP_ROOT\\M4V00007");
}

// The console counts to 99999: that number is still given, and none after it.
TEST_F(NextVideoNameTest, NinetyNineThousandNineHundredNinetyNineIsTheLastNumber) {
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 99998), "P:\\MP_ROOT\\100MNV01\\M4V99998");
    Create({"M4V99998.MP4"});
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 99998), "P:\\MP_ROOT\\100MNV01\\M4V99999");
    Create({"M4V99999.THM"});
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 99998), "");
    EXPECT_EQ(MakeNextVideoName("P:\\MP_ROOT\\100MNV01", 100000), "");
}

TEST_F(NextVideoNameTest, NoNameWhenTheFullVideoPathWouldPassMaxPath) {
    // The folder, "\M4V", five digits and ".MP4" must stay within 259 bytes.
    const std::string fits = "P:\\" + std::string(243, 'f');
    const std::string tooLong = fits + "g";
    ASSERT_EQ(fits.size() + 13, 259u);
    EXPECT_EQ(MakeNextVideoName(fits), fits + "\\M4V00001");
    EXPECT_EQ(MakeNextVideoName(tooLong), "");
}

} // namespace
