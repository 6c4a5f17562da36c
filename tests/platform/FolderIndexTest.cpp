/*
 * Checks that FolderIndex finds names in a folder whatever their case, and that its answers keep
 * up with files and folders changed behind its back. Past the plain look-up rules, a test first
 * looks a name up so that the index has something to remember, then changes the disk and looks
 * again. One fixture runs with watching on and off. The one derived from it runs with watching on
 * alone and also counts folder reads, which tells an answer kept up to date by notices from one
 * got by reading the folder again.
 */
#include "platform/linux/FolderIndex.h"

#include "tests/fakes/StillMountTable.h"
#include "tests/fakes/TempDir.h"

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

using platform::host::FolderIndex;

// Every change here is made straight through the system, past the index, as another program would.
class FolderIndexTest : public ::testing::TestWithParam<FolderIndex::Watching> {
protected:
    std::string Path(const std::string& name) const { return folder + "/" + name; }
    void Make(const std::string& name) const { fakes::WriteBytes(Path(name), ""); }
    // A failed ASSERT leaves only this helper: the test is marked as failed, but its body goes on.
    void Remove(const std::string& name) const { ASSERT_EQ(unlink(Path(name).c_str()), 0) << name; }
    void Move(const std::string& from, const std::string& to) const {
        ASSERT_EQ(rename(Path(from).c_str(), Path(to).c_str()), 0) << from;
    }

    // The order of these members matters: folder is made by temp, and stillMounts takes index, so
    // each is declared after what it uses and destroyed before it.
    fakes::TempDir temp;
    std::string folder = temp.MakeDir("videos").string();
    FolderIndex index{GetParam()};
    fakes::ScopedStillMounts stillMounts{index};
};

TEST_P(FolderIndexTest, TheNameAsWrittenFirstThenTheFirstInByteOrder) {
    for (const char* name : {"clip.mp4", "CLIP.mp4", "Clip.MP4", "other.thm"}) {
        Make(name);
    }
    // CLIP.MP4 is not there as written, so the three names that differ only in case compete and
    // the lowest bytes win: 'L' (0x4C) sorts before 'l' (0x6C), which puts CLIP.mp4 ahead of
    // Clip.MP4 and clip.mp4.
    const struct {
        const char* asked;
        std::optional<std::string> found;
    } cases[] = {
        {"clip.mp4", "clip.mp4"},   {"Clip.MP4", "Clip.MP4"},      {"CLIP.MP4", "CLIP.mp4"},
        {"OTHER.THM", "other.thm"}, {"missing.mp4", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(index.Find(folder, c.asked), c.found) << c.asked;
    }
    EXPECT_EQ(index.Matching(folder, "clip.MP4"),
              (std::vector<std::string>{"CLIP.mp4", "Clip.MP4", "clip.mp4"}));
    EXPECT_TRUE(index.Matching(folder, "missing").empty());
    // A folder that does not exist answers like an empty one.
    EXPECT_EQ(index.Find(folder + "/missing", "x"), std::nullopt);
    EXPECT_TRUE(index.Matching(folder + "/missing", "x").empty());
}

// The kernel stamps a folder's times with a coarse clock, so most of these changes land within the
// tick of the look-up before them and leave the folder's time stamps as they were.
TEST_P(FolderIndexTest, ChangesByOthersAreSeenAtOnce) {
    // This look-up comes before any change, so every name made below has to be noticed afterwards.
    ASSERT_EQ(index.Find(folder, "x"), std::nullopt);
    for (int i = 0; i < 50; ++i) {
        const std::string name = "clip" + std::to_string(i) + ".mp4";
        const std::string upper = "CLIP" + std::to_string(i) + ".MP4";
        const std::string moved = "m4v" + std::to_string(i) + ".mp4";
        Make(name);
        EXPECT_EQ(index.Find(folder, upper), name);
        EXPECT_EQ(index.Matching(folder, upper), std::vector<std::string>{name});
        Move(name, moved);
        // A rename must both drop the old name and add the new one: for i = 3, CLIP3.MP4 finds
        // nothing any more and M4V3.MP4 finds m4v3.mp4.
        EXPECT_EQ(index.Find(folder, upper), std::nullopt);
        EXPECT_EQ(index.Find(folder, "M4V" + std::to_string(i) + ".MP4"), moved);
        Remove(moved);
        EXPECT_TRUE(index.Matching(folder, moved).empty());
    }
}

TEST_P(FolderIndexTest, AFolderPutInThePlaceOfAnotherIsLookedAtItself) {
    Make("old.mp4");
    EXPECT_EQ(index.Find(folder, "OLD.MP4"), "old.mp4");
    // The path stays the same while the folder behind it becomes another one, so an answer
    // remembered by path alone would still give old.mp4.
    ASSERT_EQ(rename(folder.c_str(), (folder + ".away").c_str()), 0);
    temp.MakeDir("videos");
    Make("new.mp4");
    EXPECT_EQ(index.Find(folder, "OLD.MP4"), std::nullopt);
    EXPECT_EQ(index.Find(folder, "NEW.MP4"), "new.mp4");
    // The folder moved away is still known by its new path.
    EXPECT_EQ(index.Find(folder + ".away", "OLD.MP4"), "old.mp4");
    std::filesystem::remove_all(folder);
    EXPECT_EQ(index.Find(folder, "NEW.MP4"), std::nullopt);
    // A folder made anew may be given the inode number of the one just deleted.
    for (int i = 0; i < 20; ++i) {
        // The name differs in each round so that a leftover answer shows: round 3 asks for
        // NEW3.MP4, while the folder deleted before it held only new2.mp4.
        const std::string name = "new" + std::to_string(i) + ".mp4";
        temp.MakeDir("videos");
        Make(name);
        EXPECT_EQ(index.Find(folder, "NEW" + std::to_string(i) + ".MP4"), name);
        std::filesystem::remove_all(folder);
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, FolderIndexTest,
                         ::testing::Values(FolderIndex::Watching::Yes, FolderIndex::Watching::No),
                         [](const auto& info) {
                             return info.param == FolderIndex::Watching::Yes ? "Notices" : "TimeStamps";
                         });

// Where the kernel reports every change (ext4, tmpfs ...), a folder is read once, whatever happens to it.
class WatchedFolderIndexTest : public FolderIndexTest {
protected:
    // A skip in SetUp keeps the test body from running. A failed statfs also skips, since nothing
    // is then known about the file system.
    void SetUp() override {
        struct statfs info {};
        if (statfs(folder.c_str(), &info) != 0 ||
            !platform::host::FileSystemReportsEveryChange(static_cast<long>(info.f_type))) {
            GTEST_SKIP() << "the temporary folder is on a file system whose changes are not all reported";
        }
    }
};

TEST_P(WatchedFolderIndexTest, AFolderIsReadOnceHoweverMuchItChanges) {
    for (int i = 0; i < 300; ++i) {
        Make("CLIP" + std::to_string(i) + ".MP4");
    }
    // The 300 files exist before this first look-up, so one read takes them all in; the renames
    // below must then be followed without another.
    ASSERT_EQ(index.Find(folder, "clip0.mp4"), "CLIP0.MP4");
    for (int i = 0; i < 300; ++i) {
        const std::string number = std::to_string(i);
        // A name that is not there must also be answered from what is remembered; reading again to
        // make sure would raise the count checked at the end.
        EXPECT_EQ(index.Find(folder, "m4v" + number + ".mp4"), std::nullopt);
        Move("CLIP" + number + ".MP4", "M4V" + number + ".MP4");
        EXPECT_EQ(index.Find(folder, "m4v" + number + ".mp4"), "M4V" + number + ".MP4");
        EXPECT_EQ(index.Find(folder, "clip" + number + ".mp4"), std::nullopt);
    }
    EXPECT_EQ(index.FolderReads(), 1u);
}

// An exchange is reported as two moves, the second of which names a name that stays.
TEST_P(WatchedFolderIndexTest, AnExchangeOfTwoNamesKeepsBoth) {
    Make("a.mp4");
    Make("b.mp4");
    ASSERT_EQ(index.Find(folder, "A.MP4"), "a.mp4");
    if (renameat2(AT_FDCWD, Path("a.mp4").c_str(), AT_FDCWD, Path("b.mp4").c_str(), RENAME_EXCHANGE) != 0) {
        GTEST_SKIP() << "no exchange of names here";
    }
    // Followed as plain renames, a to b and then b to a would leave only a.mp4, and the look-up of
    // B.MP4 would fail.
    EXPECT_EQ(index.Find(folder, "A.MP4"), "a.mp4");
    EXPECT_EQ(index.Find(folder, "B.MP4"), "b.mp4");
    EXPECT_EQ(index.FolderReads(), 1u);
}

TEST_P(WatchedFolderIndexTest, NoticesLostToAFullQueueMakeTheFolderReadAgain) {
    // Stays 0 when the setting cannot be read, which leads to the skip below.
    int queueLength = 0;
    std::ifstream("/proc/sys/fs/inotify/max_queued_events") >> queueLength;
    if (queueLength <= 0 || queueLength > 200000) {
        GTEST_SKIP() << "the kernel's queue of notices is not of a size to fill here";
    }
    ASSERT_EQ(index.Find(folder, "CLASH.MP4"), std::nullopt);
    // Each round causes at least two notices, so a queue of 16384 gets 8193 rounds and at least
    // 16386 notices. Making and deleting take turns because the kernel merges a notice with an
    // identical one just before it. No look-up comes in between.
    for (int i = 0; i <= queueLength / 2; ++i) {
        Make("flood");
        Remove("flood");
    }
    Make("clash.mp4"); // its notice finds the queue full
    EXPECT_EQ(index.Find(folder, "CLASH.MP4"), "clash.mp4");
    // One read for the first look-up and one after the overflow. The count stays at 2 after the
    // removal below, so notices are followed again once the folder has been read anew.
    EXPECT_EQ(index.FolderReads(), 2u);
    Remove("clash.mp4");
    EXPECT_EQ(index.Find(folder, "CLASH.MP4"), std::nullopt);
    EXPECT_EQ(index.FolderReads(), 2u);
}

// Only with watching on, since the read counts checked above depend on notices.
INSTANTIATE_TEST_SUITE_P(Rules, WatchedFolderIndexTest, ::testing::Values(FolderIndex::Watching::Yes),
                         [](const auto&) { return "Notices"; });

} // namespace
