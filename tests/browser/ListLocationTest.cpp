#include "browser/ItemOrder.h"
#include "tests/browser/BrowserWorld.h"
#include "tests/fakes/Mp4Builder.h"

#include <cstdio>
#include <filesystem>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

namespace {

using browsertest::BrowserWorld;
using platform::Ansi;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ListLocationTest = BrowserWorld;

TEST_F(ListLocationTest, StickListsTitlesAndHidesThumbnailsBesideTheirVideos) {
    fakes::WriteTitledMp4(m_stick / "M4V00001.MP4", u"運動会");
    m_temp.WriteFile("stick/M4V00001.THM", "jpeg");
    fakes::PspMp4Options untitled;
    untitled.hasTitle = false;
    untitled.englishTitle = false;
    fakes::WriteTitledMp4(m_stick / "M4V00002.MP4", u"", untitled);
    m_temp.WriteFile("stick/orphan.THM", "jpeg");
    m_temp.WriteFile("stick/X.MP4", "not a video");
    m_temp.WriteFile("stick/x.thm", "jpeg"); // hidden too: the test for the video ignores case

    const auto listing = List("P:\\");
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->location, "P:\\");
    EXPECT_THAT(Texts(*listing), ElementsAre("M4V00002.MP4", "orphan.THM", "X.MP4", "運動会.MP4"));
    EXPECT_EQ(listing->rows[3].data.parsingName, "P:\\M4V00001.MP4");
    EXPECT_EQ(listing->rows[3].data.flags, LIDF_FILESYSTEM);
    EXPECT_EQ(listing->rows[1].data.parsingName, "P:\\orphan.THM");
}

TEST_F(ListLocationTest, OnlyAFileBesideAThumbnailHidesIt) {
    // A folder named like a video is no video.
    m_temp.MakeDir("stick/folder.mp4");
    m_temp.WriteFile("stick/folder.THM", "jpeg");
    // Two names that differ only in case: the exact one is the one found, and it is a folder.
    m_temp.MakeDir("stick/clip.mp4");
    m_temp.WriteFile("stick/CLIP.MP4", "video");
    m_temp.WriteFile("stick/clip.THM", "jpeg");
    // The same the other way round: the exact name is the file.
    m_temp.MakeDir("stick/MOVIE.MP4");
    m_temp.WriteFile("stick/movie.mp4", "video");
    m_temp.WriteFile("stick/movie.thm", "jpeg");
    const auto listing = List("P:\\");
    ASSERT_TRUE(listing);
    EXPECT_THAT(Texts(*listing), ElementsAre("CLIP.MP4", "clip.mp4", "clip.THM", "folder.mp4", "folder.THM",
                                             "MOVIE.MP4", "movie.mp4"));
}

// Enough videos that their titles are read on a second thread as well as on the listing's own: each
// row still shows its own video's title, and the thumbnails beside them are still hidden.
TEST_F(ListLocationTest, EveryVideoOfAManyVideoFolderShowsItsOwnTitle) {
    std::map<std::string, std::string> expected; // text by parsing name
    fakes::PspMp4Options untitled;
    untitled.hasTitle = false;
    untitled.englishTitle = false;
    for (int i = 1; i <= 300; ++i) {
        char name[16];
        std::snprintf(name, sizeof(name), "M4V%05d", i);
        const std::string video = std::string(name) + ".MP4";
        if (i % 7 == 0) {
            fakes::WriteTitledMp4(m_stick / video, u"", untitled);
            expected["P:\\" + video] = video;
        } else {
            // Titles in the reverse order of the names, so that the order shown is not the folder's.
            const std::string title = "clip " + std::to_string(1000 - i);
            fakes::WriteTitledMp4(m_stick / video, std::u16string(title.begin(), title.end()));
            expected["P:\\" + video] = title + ".MP4";
        }
        if (i % 3 == 0) {
            m_temp.WriteFile("stick/" + std::string(name) + ".THM", "jpeg");
        }
        if (i % 50 == 0) {
            m_temp.WriteFile("stick/note" + std::to_string(i) + ".txt", "");
            expected["P:\\note" + std::to_string(i) + ".txt"] = "note" + std::to_string(i) + ".txt";
        }
    }
    m_temp.WriteFile("stick/M4V99999.THM", "jpeg"); // no video beside it
    expected["P:\\M4V99999.THM"] = "M4V99999.THM";

    const auto listing = List("P:\\");
    ASSERT_TRUE(listing);
    std::map<std::string, std::string> listed;
    for (const ListRow& row : listing->rows) {
        listed[row.data.parsingName] = row.text;
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(listing->rows.size(), expected.size());
    for (size_t i = 1; i < listing->rows.size(); ++i) {
        EXPECT_FALSE(ItemTextLess(listing->rows[i].text, listing->rows[i - 1].text))
            << listing->rows[i - 1].text << " before " << listing->rows[i].text;
    }
}

TEST_F(ListLocationTest, ItemsAreInTextOrderIgnoringCaseWithFoldersMixedIn) {
    m_temp.MakeDir("stick/B2");
    m_temp.MakeDir("stick/a");
    m_temp.WriteFile("stick/b.txt", "");
    m_temp.WriteFile("stick/C", "");
    m_temp.WriteFile("stick/.hidden", "");
    const auto listing = List("P:\\");
    ASSERT_TRUE(listing);
    EXPECT_THAT(Texts(*listing), ElementsAre(".hidden", "a", "b.txt", "B2", "C"));
    EXPECT_EQ(listing->rows[1].data.flags, LIDF_FOLDER | LIDF_FILESYSTEM);
    EXPECT_EQ(listing->rows[2].data.flags, LIDF_FILESYSTEM);
    EXPECT_EQ(listing->rows[3].data.flags, LIDF_FOLDER | LIDF_FILESYSTEM);
}

TEST_F(ListLocationTest, MyComputerListsTheDrives) {
    const auto listing = List(Ansi("マイ コンピュータ"));
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->location, Ansi("マイ コンピュータ"));
    ASSERT_EQ(listing->rows.size(), 2u);
    EXPECT_EQ(listing->rows[0].text, Ansi("リムーバブル ディスク (P:)"));
    EXPECT_EQ(listing->rows[0].data.parsingName, "P:\\");
    EXPECT_EQ(listing->rows[1].text, Ansi("ローカル ディスク (C:)"));
    EXPECT_EQ(listing->rows[1].data.parsingName, "C:\\");
    EXPECT_EQ(listing->rows[1].data.flags, LIDF_FOLDER | LIDF_FILESYSTEM);
}

TEST_F(ListLocationTest, DesktopIsTheEmptyListWithTheUsersDesktopFiles) {
    m_temp.WriteFile("home/Desktop/memo.txt", "");
    const auto listing = List(Ansi("デスクトップ"));
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->location, Ansi("デスクトップ"));
    EXPECT_EQ(GetIdListSize(listing->idList.get()), 2u);
    EXPECT_THAT(Texts(*listing), ElementsAre("memo.txt", "ごみ箱", "マイ コンピュータ", "マイ ドキュメント",
                                             "マイ ネットワーク"));
    EXPECT_EQ(listing->rows[0].data.parsingName, OnC("home/Desktop/memo.txt"));
    // A virtual item opens through its parsing name.
    const auto computer = List(listing->rows[2].data.parsingName);
    ASSERT_TRUE(computer);
    EXPECT_EQ(computer->location, Ansi("マイ コンピュータ"));
    const auto documents = List(listing->rows[3].data.parsingName);
    ASSERT_TRUE(documents);
    EXPECT_EQ(documents->location, Ansi("マイ ドキュメント"));
}

TEST_F(ListLocationTest, WhatCannotBeListedFails) {
    m_temp.WriteFile("stick/file.txt", "");
    m_volumes.AddEmpty('E');
    for (const std::string location :
         {"P:\\missing", "P:\\file.txt", "E:\\", "Q:\\", "not a place", "P:relative", "P:\\a\\..\\b",
          "P:\\a\\\\b", "P:\\\\", "::{00000000-0000-0000-0000-000000000000}"}) {
        EXPECT_FALSE(List(location)) << location;
    }
    EXPECT_FALSE(List("", "")); // a refresh of a location with no name
    EXPECT_FALSE(List(Ansi("コントロール パネル")));
    EXPECT_FALSE(List(Ansi("マイ ビデオ"))); // switched off in user-dirs.dirs
}

TEST_F(ListLocationTest, TypedPathShowsAsTheFileSystemSpellsIt) {
    m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    const struct {
        const char* typed;
        const char* canonical;
    } cases[] = {
        {"p:\\mp_root\\100mnv01", "P:\\MP_ROOT\\100MNV01"},
        {"P:\\MP_ROOT\\", "P:\\MP_ROOT"},
        {"p:", "P:\\"},
        // "." and ".." are read by their text, and never lead above the drive's root.
        {"P:\\MP_ROOT\\..", "P:\\"},
        {"P:\\MP_ROOT\\..\\", "P:\\"},
        {"P:\\.", "P:\\"},
        {"P:\\..\\..\\mp_root", "P:\\MP_ROOT"},
        {"P:\\MP_ROOT\\.\\100MNV01\\..", "P:\\MP_ROOT"},
        {"P:\\nowhere\\..\\MP_ROOT\\100MNV01", "P:\\MP_ROOT\\100MNV01"},
    };
    for (const auto& c : cases) {
        const auto listing = List(c.typed);
        ASSERT_TRUE(listing) << c.typed;
        EXPECT_EQ(listing->location, c.canonical);
    }
}

TEST_F(ListLocationTest, EmptyStringListsTheCurrentLocationAgain) {
    m_temp.MakeDir("stick/MP_ROOT");
    m_temp.WriteFile("stick/MP_ROOT/new.txt", "");
    const auto listing = List("", "P:\\MP_ROOT");
    ASSERT_TRUE(listing);
    EXPECT_EQ(listing->location, "P:\\MP_ROOT");
    EXPECT_THAT(Texts(*listing), ElementsAre("new.txt"));
}

TEST_F(ListLocationTest, SpecialFolderNamesAndTheirPathsResolveToTheTableName) {
    m_temp.WriteFile("home/Documents/report.txt", "");
    m_temp.MakeDir("data/applications");
    const struct {
        std::string location;
        std::string canonical;
    } cases[] = {
        {Ansi("マイ ドキュメント"), Ansi("マイ ドキュメント")},
        {OnC("home/Documents"), Ansi("マイ ドキュメント")},
        {Ansi("マイ ミュージック"), Ansi("マイ ミュージック")}, // no entry: the usual folder
        {Ansi("プログラム"), Ansi("プログラム")},
        {Ansi("ごみ箱"), Ansi("ごみ箱")},
        {Ansi("マイ ネットワーク"), Ansi("マイ ネットワーク")},
        {OnC("home/Desktop"), OnC("home/Desktop")}, // the desktop's folder is not the desktop
    };
    for (const auto& c : cases) {
        const auto listing = List(c.location);
        ASSERT_TRUE(listing) << c.location;
        EXPECT_EQ(listing->location, c.canonical) << c.location;
    }
    const auto documents = List(Ansi("マイ ドキュメント"));
    EXPECT_THAT(Texts(*documents), ElementsAre("report.txt"));
    EXPECT_THAT(Texts(*List(Ansi("マイ ネットワーク"))), IsEmpty());
}

TEST_F(ListLocationTest, RecycleBinShowsOriginalNamesAndParsesToTheTrashedFile) {
    m_temp.WriteFile("data/Trash/files/old.txt", "text");
    m_temp.WriteFile(
        "data/Trash/info/old.txt.trashinfo",
        "[Trash Info]\nPath=/somewhere/%E6%97%A5%E8%A8%98.txt\nDeletionDate=2026-01-01T00:00:00\n");
    m_temp.MakeDir("data/Trash/files/folder");
    // A drive's own trash folder counts too; without an info file the item shows its name in the trash.
    const std::string driveTrash = "stick/.Trash-" + std::to_string(getuid());
    m_temp.WriteFile(driveTrash + "/files/clip.mp4", "video");
    const auto listing = List(Ansi("ごみ箱"));
    ASSERT_TRUE(listing);
    EXPECT_THAT(Texts(*listing), ElementsAre("clip.mp4", "folder", Ansi("日記.txt")));
    EXPECT_EQ(listing->rows[0].data.parsingName,
              "P:\\.Trash-" + std::to_string(getuid()) + "\\files\\clip.mp4");
    EXPECT_EQ(listing->rows[2].data.parsingName, OnC("data/Trash/files/old.txt"));
    EXPECT_EQ(listing->rows[1].data.flags, LIDF_FOLDER | LIDF_FILESYSTEM);
}

// The Recycle Bin merges several trash folders: a thumbnail is hidden only by a video in its own.
TEST_F(ListLocationTest, RecycleBinHidesAThumbnailOnlyBesideAVideoOfItsOwnTrash) {
    const std::string driveTrash = "stick/.Trash-" + std::to_string(getuid());
    m_temp.WriteFile("data/Trash/files/x.MP4", "video");
    m_temp.WriteFile(driveTrash + "/files/x.THM", "jpeg");
    m_temp.WriteFile(driveTrash + "/files/y.mp4", "video");
    m_temp.WriteFile(driveTrash + "/files/Y.THM", "jpeg");
    const auto listing = List(Ansi("ごみ箱"));
    ASSERT_TRUE(listing);
    EXPECT_THAT(Texts(*listing), ElementsAre("x.MP4", "x.THM", "y.mp4"));
}

// A drive's shared trash folder (.Trash/UID) counts when an administrator made it as the
// freedesktop.org trash format asks, and not otherwise.
TEST_F(ListLocationTest, RecycleBinReadsTheSharedTrashOfADriveOnlyWhenItPassesTheChecks) {
    namespace fs = std::filesystem;
    const std::string uid = std::to_string(getuid());
    const fs::path shared = m_stick / ".Trash";
    const auto sharedTrash = [&](fs::perms mode) {
        m_temp.WriteFile("stick/.Trash/" + uid + "/files/shared.txt", "text");
        fs::permissions(shared, mode);
    };
    const fs::perms sticky = fs::perms::all | fs::perms::sticky_bit;
    const struct {
        const char* what;
        std::function<void()> make;
        bool listed;
    } cases[] = {
        {"sticky, with the user's own folder", [&] { sharedTrash(sticky); }, true},
        {"without the sticky bit", [&] { sharedTrash(fs::perms::all); }, false},
        {"a link to a sticky folder",
         [&] {
             m_temp.WriteFile("elsewhere/" + uid + "/files/shared.txt", "text");
             fs::permissions(m_temp.Path() / "elsewhere", sticky);
             fs::create_directory_symlink(m_temp.Path() / "elsewhere", shared);
         },
         false},
        {"the user's folder a link",
         [&] {
             m_temp.WriteFile("elsewhere/files/shared.txt", "text");
             m_temp.MakeDir("stick/.Trash");
             fs::permissions(shared, sticky);
             fs::create_directory_symlink(m_temp.Path() / "elsewhere", shared / uid);
         },
         false},
    };
    for (const auto& c : cases) {
        fs::remove_all(shared);
        fs::remove_all(m_temp.Path() / "elsewhere");
        c.make();
        const auto listing = List(Ansi("ごみ箱"));
        ASSERT_TRUE(listing) << c.what;
        if (c.listed) {
            ASSERT_THAT(Texts(*listing), ElementsAre("shared.txt")) << c.what;
            EXPECT_EQ(listing->rows[0].data.parsingName, "P:\\.Trash\\" + uid + "\\files\\shared.txt");
        } else {
            EXPECT_THAT(Texts(*listing), IsEmpty()) << c.what;
        }
    }
    // The user's folder belongs to another user: only root can make that.
    fs::remove_all(shared);
    sharedTrash(sticky);
    if (chown((shared / uid).c_str(), getuid() + 1, getgid()) == 0) {
        const auto listing = List(Ansi("ごみ箱"));
        ASSERT_TRUE(listing);
        EXPECT_THAT(Texts(*listing), IsEmpty());
    }
}

TEST_F(ListLocationTest, NamesThatCannotBeRepresentedAreLeftOut) {
    m_temp.WriteFile("stick/\xff\xfe.txt", "");         // not UTF-8
    m_temp.WriteFile("stick/back\\slash.txt", "");      // would read as two names
    m_temp.WriteFile("stick/\xF0\x9F\x98\x80.txt", ""); // an emoji: fine in UTF-8, not in Shift-JIS
    m_temp.WriteFile("stick/日本.txt", "");
    for (const char* control : {"two\nlines.txt", "bell\a.txt", "\x1b[2Jclear.txt", "tab\t.txt"}) {
        m_temp.WriteFile(std::string("stick/") + control, ""); // no Windows name holds a control character
    }
    const auto utf8 = List("P:\\");
    ASSERT_TRUE(utf8);
    // The emoji is a symbol, which the collation puts before letters of every script.
    EXPECT_THAT(Texts(*utf8), ElementsAre("\xF0\x9F\x98\x80.txt", "日本.txt"));

    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    const auto sjis = List("P:\\");
    ASSERT_TRUE(sjis);
    EXPECT_THAT(Texts(*sjis), ElementsAre(Ansi("日本.txt")));
    EXPECT_EQ(sjis->rows[0].data.parsingName, "P:\\" + Ansi("日本.txt"));
}

TEST_F(ListLocationTest, PathsLongerThanTheLimitAreLeftOutNotCut) {
    const std::string folder(100, 'd');
    m_temp.MakeDir("stick/" + folder);
    // "P:\" + folder + "\" is 104 bytes: 155 more make 259, the longest path there is.
    m_temp.WriteFile("stick/" + folder + "/" + std::string(155, 'a'), "");
    m_temp.WriteFile("stick/" + folder + "/" + std::string(156, 'b'), "");
    const auto listing = List("P:\\" + folder);
    ASSERT_TRUE(listing);
    EXPECT_THAT(Texts(*listing), ElementsAre(std::string(155, 'a')));
}

} // namespace
