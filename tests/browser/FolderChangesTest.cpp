/*
 * Checks how changes to a followed folder are gathered into one set of names, and how losing the
 * folder is reported. Each test follows a folder, changes the file system, then collects through a
 * helper that waits, takes in the queued notices and hands over the set. The order matters, since
 * changes made before following are not part of the set.
 */
#include "browser/FolderChanges.h"

#include "tests/fakes/TempDir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <poll.h>

// The notices about the folder on show, gathered.
namespace {

namespace fs = std::filesystem;

// Waits for the notices to be queued and takes them in.
FolderChangeSet Changes(FolderChanges& changes) {
    // Waits for at most 1000 ms, so a test that expects no notice still ends instead of hanging.
    pollfd ready{changes.Descriptor(), POLLIN, 0};
    poll(&ready, 1, 1000);
    changes.TakeNotices();
    return changes.TakeChanges();
}

TEST(FolderChangesTest, NamesMadeRenamedRemovedAndWrittenAreGathered) {
    fakes::TempDir temp;
    const fs::path folder = temp.MakeDir("a/b");
    // Both files exist before the folder is followed, so their names can enter the set only
    // through the rename and the removal.
    fakes::WriteBytes(folder / "old.txt", "x");
    fakes::WriteBytes(folder / "gone.txt", "x");
    FolderChanges changes;
    ASSERT_TRUE(changes.Follow(folder.string()));
    EXPECT_EQ(changes.HostFolder(), folder.string());
    fakes::WriteBytes(folder / "new.mp4", "x");
    fs::rename(folder / "old.txt", folder / "renamed.txt");
    fs::remove(folder / "gone.txt");
    fakes::WriteBytes(temp.Path() / "a/beside.txt", "x"); // not in the folder
    const FolderChangeSet set = Changes(changes);
    // The rename contributes two names, old.txt and renamed.txt. The file beside the folder
    // contributes none.
    EXPECT_EQ(set.names, (std::set<std::string>{"gone.txt", "new.mp4", "old.txt", "renamed.txt"}));
    EXPECT_FALSE(set.all);
    EXPECT_EQ(set.loss, FolderLoss::None);
    // Taking the changes empties the set, so a second call finds nothing left.
    EXPECT_TRUE(changes.TakeChanges().Empty());
}

TEST(FolderChangesTest, AFolderFollowedBeforeIsHeardOfNoMore) {
    fakes::TempDir temp;
    const fs::path first = temp.MakeDir("first");
    const fs::path second = temp.MakeDir("second");
    FolderChanges changes;
    ASSERT_TRUE(changes.Follow(first.string()));
    ASSERT_TRUE(changes.Follow(second.string()));
    fakes::WriteBytes(first / "x", "x");
    // Removing the first folder would count as a loss if it were still followed.
    fs::remove_all(first);
    EXPECT_TRUE(Changes(changes).Empty());
    EXPECT_TRUE(changes.StillThere());
}

TEST(FolderChangesTest, TheFolderOrOneAboveGoingAwayIsALoss) {
    // Four combinations run: the folder itself or its parent, each deleted or moved. A move counts
    // as a loss too, although the folder still exists under another path.
    for (const char* gone : {"a/b", "a"}) {
        for (const bool deleted : {true, false}) {
            fakes::TempDir temp;
            const fs::path folder = temp.MakeDir("a/b");
            FolderChanges changes;
            ASSERT_TRUE(changes.Follow(folder.string()));
            if (deleted) {
                fs::remove_all(temp.Path() / gone);
            } else {
                fs::rename(temp.Path() / gone, temp.Path() / "moved");
            }
            EXPECT_EQ(Changes(changes).loss, FolderLoss::Gone) << gone << (deleted ? " deleted" : " moved");
            EXPECT_FALSE(changes.StillThere());
        }
    }
}

TEST(FolderChangesTest, AFolderThatCannotBeOpenedIsNotFollowed) {
    fakes::TempDir temp;
    FolderChanges changes;
    EXPECT_FALSE(changes.Follow((temp.Path() / "missing").string()));
    EXPECT_EQ(changes.HostFolder(), "");
    EXPECT_FALSE(changes.StillThere());
}

} // namespace
