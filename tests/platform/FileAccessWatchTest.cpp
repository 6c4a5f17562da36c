/*
 * Checks that FileAccessWatch reports the opening, closing and disappearance of the files it is
 * given, each by its position in the list.
 */
#include "platform/linux/FileAccessWatch.h"

#include "tests/fakes/TempDir.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using platform::host::FileAccessWatch;
using Change = FileAccessWatch::Change;

// Events already read do not come back, so each call gives only what happened since the one
// before.
std::vector<std::pair<size_t, Change>> Seen(FileAccessWatch& watch) {
    std::vector<std::pair<size_t, Change>> seen;
    for (const auto& event : watch.ReadEvents()) {
        seen.emplace_back(event.file, event.change);
    }
    return seen;
}

TEST(FileAccessWatchTest, OpeningsClosingsAndFilesMovedAway) {
    fakes::TempDir temp;
    const auto video = temp.WriteFile("花火.MP4", "video");
    const auto thumbnail = temp.WriteFile("花火.THM", "thumbnail");
    // The missing third path must not keep the first two from being watched.
    FileAccessWatch watch({video.string(), thumbnail.string(), (temp.Path() / "missing").string()});
    ASSERT_TRUE(watch.IsWatching());
    EXPECT_TRUE(Seen(watch).empty());

    { std::ifstream read(thumbnail); }
    { std::ifstream read(video); }
    using Seq = std::vector<std::pair<size_t, Change>>;
    EXPECT_EQ(Seen(watch),
              (Seq{{1, Change::Opened}, {1, Change::Closed}, {0, Change::Opened}, {0, Change::Closed}}));

    std::filesystem::rename(video, temp.Path() / "elsewhere.MP4");
    std::filesystem::remove(thumbnail);
    const Seq gone = Seen(watch);
    // Only searched for, not compared as a whole: the test leaves open the order and what other
    // events a rename or removal brings.
    EXPECT_NE(std::find(gone.begin(), gone.end(), std::pair<size_t, Change>{0, Change::Gone}), gone.end());
    EXPECT_NE(std::find(gone.begin(), gone.end(), std::pair<size_t, Change>{1, Change::Gone}), gone.end());
}

} // namespace
