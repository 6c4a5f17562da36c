/*
 * Checks the free functions that mimic the Windows drive calls, running them against a fake volume
 * table. The fixture fills the table and installs it for the length of one test, so the calls,
 * which take only a root path, find it without being handed a service. Type names are also checked
 * under two code pages, since their bytes depend on the active one.
 */
#include "platform/CodePage.h"
#include "platform/Volumes.h"
#include "tests/fakes/FakeVolumes.h"

#include <gtest/gtest.h>

namespace {

TEST(VolumesApiTest, DriveIndexOfPaths) {
    struct Case {
        const char* path;
        int index;
    };
    // A letter counts only with a colon right after it, so "C" and "CC:\\" fail, and a byte
    // outside ASCII before the colon is no letter.
    for (const Case& c :
         {Case{"A:", 0}, Case{"e:\\x", 4}, Case{"Z:\\", 25}, Case{"z:", 25}, Case{"C", -1}, Case{"", -1},
          Case{"1:\\", -1}, Case{"\\\\server\\share", -1}, Case{"CC:\\", -1}, Case{"\x83:\\", -1}}) {
        EXPECT_EQ(platform::DriveIndexOf(c.path), c.index) << c.path;
    }
}

class VolumesApiFixture : public ::testing::Test {
protected:
    VolumesApiFixture() {
        volumes.Add('C', platform::DRIVE_FIXED, "/")
            .Add('E', platform::DRIVE_REMOVABLE, "/media/e")
            .Add('F', platform::DRIVE_CDROM, "/media/cd")
            .Add('N', platform::DRIVE_REMOTE, "/mnt/n")
            .AddFloppy('A', "/media/floppy")
            .AddEmpty('G')
            .SetGeometry('E', platform::DiskGeometry{64, 512, 10, 20});
    }
    // Must be declared before the guard that installs it, so that the table is built first and
    // destroyed last.
    fakes::FakeVolumes volumes;
    platform::ScopedVolumeService installed{volumes};
};

TEST_F(VolumesApiFixture, DriveTypesAndMask) {
    // The empty slot G: sets bit 6 as well: a drive is listed whether or not it holds a medium.
    EXPECT_EQ(platform::GetLogicalDrives(),
              (1u << 0) | (1u << 2) | (1u << 4) | (1u << 5) | (1u << 6) | (1u << 13));
    EXPECT_EQ(platform::GetDriveTypeA("e:\\"), platform::DRIVE_REMOVABLE);
    EXPECT_EQ(platform::GetDriveTypeA("F:\\"), platform::DRIVE_CDROM);
    EXPECT_EQ(platform::GetDriveTypeA("G:\\"), platform::DRIVE_REMOVABLE);
    EXPECT_EQ(platform::GetDriveTypeA("Q:\\"), platform::DRIVE_NO_ROOT_DIR);
    EXPECT_EQ(platform::GetDriveTypeA("?:\\"), platform::DRIVE_NO_ROOT_DIR);
}

TEST_F(VolumesApiFixture, FreeSpaceOfReadyAndEmptyDrives) {
    uint32_t spc = 0, bps = 0, free = 0, total = 0;
    ASSERT_TRUE(platform::GetDiskFreeSpaceA("E:\\", &spc, &bps, &free, &total));
    EXPECT_EQ(spc, 64u);
    EXPECT_EQ(bps, 512u);
    EXPECT_EQ(free, 10u);
    EXPECT_EQ(total, 20u);
    EXPECT_TRUE(platform::GetDiskFreeSpaceA("E:\\", nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(platform::GetDiskFreeSpaceA("G:\\", &spc, &bps, &free, &total));
    EXPECT_FALSE(platform::GetDiskFreeSpaceA("Q:\\", &spc, &bps, &free, &total));
    EXPECT_FALSE(platform::GetDiskFreeSpaceA("", &spc, &bps, &free, &total));
}

TEST_F(VolumesApiFixture, TypeNamesInTheCodePage) {
    struct Case {
        const char* root;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\", "ローカル ディスク"},
        {"E:\\", "リムーバブル ディスク"},
        {"G:\\", "リムーバブル ディスク"},
        {"F:\\", "CD ドライブ"},
        {"A:\\", "フロッピー ディスク ドライブ"},
        {"N:\\", "ネットワーク ドライブ"},
        {"Q:\\", ""},
    };
    for (unsigned codePage : {platform::kCodePageUtf8, platform::kCodePageShiftJis}) {
        platform::ScopedCodePage scoped(codePage);
        for (const Case& c : cases) {
            // Ansi has to run inside the scope, so that the expected name is in the same code page
            // as the answer.
            EXPECT_EQ(platform::GetDriveTypeName(c.root), platform::Ansi(c.name)) << c.root << codePage;
        }
    }
    platform::ScopedCodePage sjis(platform::kCodePageShiftJis);
    // Compares raw bytes, so this check does not rest on the Ansi conversion used above.
    EXPECT_NE(platform::GetDriveTypeName("A:\\").find("\x83\x74\x83\x8D\x83\x62\x83\x73\x81\x5B"),
              std::string::npos);
}

} // namespace
