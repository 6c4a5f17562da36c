/*
 * Checks file facts, recursive folder totals and file system names against real files on disk. The
 * fixture puts a temporary folder behind X: and installs the fake volume table, so a location such
 * as X:\TREE resolves to what the test has just written. The counting tests build a tree, run
 * CountFolder with a stop flag and in some cases a progress callback, and compare the totals with
 * the sizes they wrote. One test mounts a FAT image as F:, and the table of display names needs no
 * fixture at all.
 */
#include "platform/ItemFacts.h"

#include "platform/CodePage.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"
#include "tests/platform/FatImage.h"

#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vector>

namespace {

// Members are destroyed in reverse order, so the code page and the volume service are uninstalled
// while the fake volumes and the temporary folder still exist. Keep the installers below what they
// install.
class ItemFactsTest : public ::testing::Test {
protected:
    ItemFactsTest() { volumes.Add('X', platform::DRIVE_REMOVABLE, temp.Path().string()); }

    fakes::TempDir temp;
    fakes::FakeVolumes volumes;
    platform::ScopedVolumeService installed{volumes};
    platform::ScopedCodePage codePage{platform::kCodePageUtf8};
};

TEST_F(ItemFactsTest, FileFactsGiveSizeTimeAndKindWithoutRegardToCase) {
    const auto file = temp.WriteFile("DATA/Clip.bin", std::string(1500, 'x'));
    // UTIME_OMIT leaves the access time alone. The modification time is a whole second with zero
    // nanoseconds, so the comparison below can be exact.
    const timespec times[2] = {{0, UTIME_OMIT}, {1714743912, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    const std::optional<platform::FileFacts> facts = platform::GetFileFacts("X:\\data\\clip.BIN");
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->folder);
    EXPECT_EQ(facts->size, 1500u);
    EXPECT_EQ(facts->modified, 1714743912);
    const std::optional<platform::FileFacts> folder = platform::GetFileFacts("X:\\DATA");
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->folder);
    EXPECT_EQ(folder->size, 0u);
    EXPECT_FALSE(platform::GetFileFacts("X:\\DATA\\missing.bin"));
    // Q: was never added, so this is the unknown drive, as opposed to the missing file on a known
    // drive above.
    EXPECT_FALSE(platform::GetFileFacts("Q:\\DATA"));
}

TEST_F(ItemFactsTest, CountFolderCountsEverythingBelowWithLinksAsLinks) {
    temp.WriteFile("TREE/a.bin", std::string(1000, 'a'));
    temp.WriteFile("TREE/sub/b.bin", std::string(2000, 'b'));
    temp.WriteFile("TREE/sub/deeper/c.bin", std::string(3000, 'c'));
    temp.MakeDir("TREE/empty");
    // What the links lead to lies outside the folder and must not be counted.
    temp.WriteFile("OUTSIDE/big.bin", std::string(100000, 'o'));
    std::filesystem::create_symlink(temp.Path() / "OUTSIDE/big.bin", temp.Path() / "TREE/to-file");
    std::filesystem::create_symlink(temp.Path() / "OUTSIDE", temp.Path() / "TREE/sub/to-folder");
    // A symbolic link's own size is the length of the path it holds, so the expected bytes are
    // 1000 + 2000 + 3000 plus the two path lengths, and not the 100000 behind the link.
    const uint64_t linkBytes =
        (temp.Path() / "OUTSIDE/big.bin").string().size() + (temp.Path() / "OUTSIDE").string().size();

    std::atomic<bool> stop{false};
    std::vector<uint64_t> seen;
    const platform::FolderTotals totals = platform::CountFolder(
        "X:\\TREE", stop, [&](const platform::FolderTotals& sofar) { seen.push_back(sofar.files); });
    EXPECT_TRUE(totals.complete);
    EXPECT_EQ(totals.files, 5u); // three files and two links
    // These are sub, deeper and empty. TREE itself is not counted, but it is read, which makes the
    // fourth progress call expected below.
    EXPECT_EQ(totals.folders, 3u);
    EXPECT_EQ(totals.bytes, 6000u + linkBytes);
    // Once per folder read, the totals only growing.
    ASSERT_EQ(seen.size(), 4u);
    // Equal neighbours are allowed here, because reading the empty folder adds no file.
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(seen.back(), 5u);
}

TEST_F(ItemFactsTest, CountFolderStopsWhenAskedAndSaysItIsIncomplete) {
    for (int i = 0; i < 5; ++i) {
        temp.WriteFile("TREE/f" + std::to_string(i) + "/x.bin", "12345");
    }
    std::atomic<bool> stop{false};
    int calls = 0;
    const platform::FolderTotals totals =
        platform::CountFolder("X:\\TREE", stop, [&](const platform::FolderTotals&) {
            ++calls;
            stop = true; // the first folder read is the last
        });
    EXPECT_FALSE(totals.complete);
    EXPECT_EQ(calls, 1);
    // The five subfolders are counted while TREE is being read, before one of them is entered.
    // That is why their files are still missing from the totals.
    EXPECT_EQ(totals.folders, 5u);
    EXPECT_EQ(totals.files, 0u);
}

TEST_F(ItemFactsTest, CountFolderOfWhatIsNoFolderIsEmptyAndIncomplete) {
    temp.WriteFile("file.bin", "12345");
    std::atomic<bool> stop{false};
    // A file, a missing name on a known drive and an unknown drive all have to end the same way.
    for (const char* location : {"X:\\file.bin", "X:\\missing", "Q:\\"}) {
        const platform::FolderTotals totals = platform::CountFolder(location, stop);
        EXPECT_FALSE(totals.complete) << location;
        EXPECT_EQ(totals.files + totals.folders + totals.bytes, 0u) << location;
    }
}

TEST_F(ItemFactsTest, AnUnreadableFolderBelowMakesTheCountIncomplete) {
    // Root is not held back by permission bits, so the locked folder would be read and the count
    // would be complete.
    if (geteuid() == 0) {
        GTEST_SKIP() << "root reads every folder";
    }
    temp.WriteFile("TREE/a.bin", "123");
    temp.WriteFile("TREE/locked/b.bin", "12345");
    std::filesystem::permissions(temp.Path() / "TREE/locked", std::filesystem::perms::none);
    std::atomic<bool> stop{false};
    const platform::FolderTotals totals = platform::CountFolder("X:\\TREE", stop);
    // The rights are given back before the checks, so that the folder can be read and emptied
    // again at cleanup.
    std::filesystem::permissions(temp.Path() / "TREE/locked", std::filesystem::perms::owner_all);
    EXPECT_FALSE(totals.complete);
    EXPECT_EQ(totals.files, 1u);
    // The locked folder is itself counted, since TREE lists it. Only its contents are missing,
    // which leaves the 3 bytes of a.bin.
    EXPECT_EQ(totals.folders, 1u);
    EXPECT_EQ(totals.bytes, 3u);
}

TEST(FileSystemNameTest, MountTypesGoByTheNamesUsersKnow) {
    // Known types map to a fixed name. Others are shown as they are, less a leading "fuse.", so
    // "fuse.sshfs" gives "sshfs"; a bare "fuse." stays whole because nothing would be left.
    const struct {
        const char* type;
        const char* shown;
    } rows[] = {
        {"vfat", "FAT"},         {"msdos", "FAT"},  {"fuse.fusefat", "FAT"}, {"exfat", "exFAT"},
        {"fuse.exfat", "exFAT"}, {"ntfs3", "NTFS"}, {"ntfs", "NTFS"},        {"iso9660", "CDFS"},
        {"udf", "UDF"},          {"ext4", "ext4"},  {"fuse.sshfs", "sshfs"}, {"fuse.", "fuse."},
        {"tmpfs", "tmpfs"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(platform::FileSystemDisplayName(row.type), row.shown) << row.type;
    }
}

TEST_F(ItemFactsTest, VolumeFileSystemIsThatOfTheDrivesFolderAndEmptyWhenNotReady) {
    // The temporary folder may lie on one file system or another, so only the presence of a name
    // can be checked.
    EXPECT_FALSE(platform::GetVolumeFileSystem("X:\\").empty());
    volumes.AddEmpty('E');
    EXPECT_EQ(platform::GetVolumeFileSystem("E:\\"), "");
    EXPECT_EQ(platform::GetVolumeFileSystem("Q:\\"), "");
}

TEST_F(ItemFactsTest, AStickOnFatIsFatAndItsFilesAreCounted) {
    if (const std::string why = optest::FatImage::Unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // The image is a local variable, so it is destroyed before the fixture's temporary folder that
    // holds it and its mount point.
    optest::FatImage image(temp.Path(), temp.Path() / "mnt", 2048);
    ASSERT_TRUE(image.Mounted());
    volumes.Add('F', platform::DRIVE_REMOVABLE, (temp.Path() / "mnt").string());
    EXPECT_EQ(platform::GetVolumeFileSystem("F:\\"), "FAT");
    fakes::WriteBytes(temp.Path() / "mnt/VIDEO/a.bin", std::string(700, 'a'));
    std::atomic<bool> stop{false};
    // The folder was written as VIDEO, so the lookup has to ignore case on the mounted image too.
    const platform::FolderTotals totals = platform::CountFolder("F:\\video", stop);
    EXPECT_TRUE(totals.complete);
    EXPECT_EQ(totals.files, 1u);
    EXPECT_EQ(totals.bytes, 700u);
}

} // namespace
