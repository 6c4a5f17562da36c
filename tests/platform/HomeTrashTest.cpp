#include "platform/linux/HomeTrash.h"

#include "tests/fakes/FailingFileIo.h"
#include "tests/fakes/TempDir.h"

#include <cerrno>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <memory>
#include <regex>
#include <string>
#include <sys/stat.h>

namespace {

using platform::host::HomeTrashInfoText;
using platform::host::MoveIntoTrash;
using platform::host::TrashCandidateName;
using platform::host::TrashMove;

TEST(HomeTrash, TakenNamesAreNumberedBeforeTheFirstDotAsGioNumbersThem) {
    const struct {
        const char* name;
        int attempt;
        const char* expected;
    } cases[] = {
        {"clip.mp4", 1, "clip.mp4"},     {"clip.mp4", 2, "clip.2.mp4"},
        {"a.tar.gz", 3, "a.3.tar.gz"},   {"notes", 2, "notes.2"},
        {".hidden", 2, ".2.hidden"},     {"M4V00001.MP4", 12, "M4V00001.12.MP4"},
        {"trailing.", 2, "trailing.2."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrashCandidateName(c.name, c.attempt), c.expected) << c.name << " " << c.attempt;
    }
}

// Another program that lists or restores the trash reads the record: the path escaped byte for byte as
// GIO escapes it, the date in local time.
TEST(HomeTrash, TheRecordEscapesThePathAsGioDoes) {
    std::string everyByte = "/home/u/";
    for (int byte = 1; byte < 256; ++byte) {
        everyByte += static_cast<char>(byte);
    }
    const std::tm date{.tm_sec = 5, .tm_min = 4, .tm_hour = 3, .tm_mday = 2, .tm_mon = 0, .tm_year = 126};
    for (const std::string& path : {std::string("/home/u/My Videos/\xE6\x97\x85 100%.MP4"), everyByte}) {
        std::unique_ptr<char, decltype(&g_free)> escaped(g_uri_escape_string(path.c_str(), "/", false),
                                                         &g_free);
        EXPECT_EQ(HomeTrashInfoText(path, date), "[Trash Info]\nPath=" + std::string(escaped.get()) +
                                                     "\nDeletionDate=2026-01-02T03:04:05\n");
    }
    EXPECT_EQ(
        HomeTrashInfoText("/home/u/My Videos/\xE6\x97\x85 100%.MP4", date),
        "[Trash Info]\nPath=/home/u/My%20Videos/%E6%97%85%20100%25.MP4\nDeletionDate=2026-01-02T03:04:05\n");
}

class HomeTrashMove : public ::testing::Test {
protected:
    std::filesystem::path Trash() const { return temp.Path() / "data/Trash"; }
    TrashMove Move(const std::filesystem::path& item) {
        return MoveIntoTrash(item.string(), Trash().string(), &error);
    }
    std::string Record(const std::string& name) const {
        return fakes::ReadBytes(Trash() / "info" / (name + ".trashinfo"));
    }

    fakes::TempDir temp;
    int error = 0;
};

TEST_F(HomeTrashMove, AnItemGoesIntoAFreshTrashWithItsRecord) {
    const auto item = temp.WriteFile("videos/clip 1.mp4", "first");
    ASSERT_EQ(Move(item), TrashMove::Done);

    EXPECT_FALSE(std::filesystem::exists(item));
    EXPECT_EQ(fakes::ReadBytes(Trash() / "files/clip 1.mp4"), "first");
    const std::string record = Record("clip 1.mp4");
    const std::string head =
        "[Trash Info]\nPath=" + temp.Path().string() + "/videos/clip%201.mp4\nDeletionDate=";
    ASSERT_EQ(record.substr(0, head.size()), head);
    EXPECT_TRUE(
        std::regex_match(record.substr(head.size()), std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\n)")));
    struct stat info {};
    ASSERT_EQ(stat(Trash().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u); // the home trash is the user's alone
    ASSERT_EQ(stat((Trash() / "info/clip 1.mp4.trashinfo").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0077, 0u);
}

TEST_F(HomeTrashMove, AFolderGoesWhole) {
    temp.WriteFile("album/sub/b.jpg", "b");
    ASSERT_EQ(Move(temp.Path() / "album"), TrashMove::Done);
    EXPECT_EQ(fakes::ReadBytes(Trash() / "files/album/sub/b.jpg"), "b");
    EXPECT_NE(Record("album").find("/album\n"), std::string::npos);
}

// A trash that has seen the same name many times: the next one takes the first free number, and no
// earlier item or record is touched.
TEST_F(HomeTrashMove, ANameTakenManyTimesGetsTheNextFreeNumber) {
    constexpr int kTaken = 300;
    for (int i = 1; i <= kTaken; ++i) {
        const std::string name = TrashCandidateName("M4V00001.MP4", i);
        temp.WriteFile("data/Trash/files/" + name, std::to_string(i));
        temp.WriteFile("data/Trash/info/" + name + ".trashinfo", "[Trash Info]\nPath=/old/" + name + "\n");
    }
    for (int i = 0; i < 2000; ++i) {
        temp.WriteFile("data/Trash/info/OTHER" + std::to_string(i) + ".MP4.trashinfo", "x");
    }
    const auto first = temp.WriteFile("a/M4V00001.MP4", "new a");
    const auto second = temp.WriteFile("b/M4V00001.MP4", "new b");
    ASSERT_EQ(Move(first), TrashMove::Done);
    ASSERT_EQ(Move(second), TrashMove::Done);

    EXPECT_EQ(fakes::ReadBytes(Trash() / "files/M4V00001.301.MP4"), "new a");
    EXPECT_EQ(fakes::ReadBytes(Trash() / "files/M4V00001.302.MP4"), "new b");
    EXPECT_NE(Record("M4V00001.301.MP4").find("/a/M4V00001.MP4\n"), std::string::npos);
    EXPECT_NE(Record("M4V00001.302.MP4").find("/b/M4V00001.MP4\n"), std::string::npos);
    for (int i = 1; i <= kTaken; ++i) {
        const std::string name = TrashCandidateName("M4V00001.MP4", i);
        ASSERT_EQ(fakes::ReadBytes(Trash() / "files" / name), std::to_string(i)) << name;
        ASSERT_EQ(Record(name), "[Trash Info]\nPath=/old/" + name + "\n") << name;
    }
}

// An item left in the files folder without its record (a crash, another program) is not replaced.
TEST_F(HomeTrashMove, AnItemWithoutItsRecordKeepsItsName) {
    temp.WriteFile("data/Trash/files/clip.mp4", "stray");
    temp.MakeDir("data/Trash/info");
    const auto item = temp.WriteFile("videos/clip.mp4", "new");
    ASSERT_EQ(Move(item), TrashMove::Done);

    EXPECT_EQ(fakes::ReadBytes(Trash() / "files/clip.mp4"), "stray");
    EXPECT_EQ(fakes::ReadBytes(Trash() / "files/clip.2.mp4"), "new");
    EXPECT_EQ(fakes::SortedNames(Trash() / "info"), std::vector<std::string>{"clip.2.mp4.trashinfo"});
}

// Whatever fails, the item stays where it was and no record is left behind for an item that is not there.
TEST_F(HomeTrashMove, AFailedMoveKeepsTheItemAndLeavesNoRecord) {
    const auto item = temp.WriteFile("videos/clip.mp4", "keep me");
    {
        // The record cannot be written: a full disk.
        fakes::FailingFileIo io;
        platform::host::ScopedFileIo guard{io};
        io.FailWritesAfter(0, ENOSPC);
        EXPECT_EQ(Move(item), TrashMove::Failed);
        EXPECT_EQ(error, ENOSPC);
    }
    EXPECT_EQ(fakes::ReadBytes(item), "keep me");
    EXPECT_TRUE(fakes::SortedNames(Trash() / "info").empty());

    // The move itself fails: the files folder is not a folder.
    std::filesystem::remove_all(Trash() / "files");
    temp.WriteFile("data/Trash/files", "not a folder");
    EXPECT_EQ(Move(item), TrashMove::Failed);
    EXPECT_EQ(error, ENOTDIR);
    EXPECT_EQ(fakes::ReadBytes(item), "keep me");
    EXPECT_TRUE(fakes::SortedNames(Trash() / "info").empty());

    EXPECT_EQ(Move(temp.Path() / "videos/missing.mp4"), TrashMove::Failed);
    EXPECT_EQ(error, ENOENT);
}

// An item on another file system belongs to its own volume's trash: nothing is written here for it.
TEST_F(HomeTrashMove, AnItemOnAnotherFileSystemIsLeftToItsVolumesTrash) {
    const std::filesystem::path other = fakes::OtherFileSystemThan(temp.Path());
    if (other.empty()) {
        GTEST_SKIP() << "no second file system to make a file on";
    }
    fakes::TempDir elsewhere(other);
    const auto item = elsewhere.WriteFile("clip.mp4", "there");
    EXPECT_EQ(Move(item), TrashMove::NotHere);
    EXPECT_EQ(fakes::ReadBytes(item), "there");
    EXPECT_TRUE(fakes::SortedNames(Trash() / "info").empty());
}

} // namespace
