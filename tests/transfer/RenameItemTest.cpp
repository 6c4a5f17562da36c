// Renaming one item, as F2 and `kolva-cli rename` do: the checks on the new name, never a replaced
// file, a video's thumbnail kept beside it, the console's videos left alone; and new folders.
#include "transfer/RenameItem.h"

#include "platform/CodePage.h"
#include "platform/linux/OperationTexts.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"
#include "tests/platform/FatImage.h"
#include "transfer/NewFolder.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
namespace texts = platform::host::texts;
using Strings = std::vector<std::string>;

// C: a disk, P: a memory stick with the console's folders.
class RenameItemTest : public ::testing::Test {
protected:
    // C: and P: are two folders of one temporary directory. They differ in drive type and in the
    // console's video folder on P:, which is what the tests for the console's videos rely on.
    RenameItemTest() {
        m_temp.MakeDir("c");
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
        m_volumes.Add('C', platform::DRIVE_FIXED, (m_temp.Path() / "c").string());
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, (m_temp.Path() / "stick").string());
    }

    fs::path Host(const std::string& relative) const { return m_temp.Path() / relative; }
    Strings Names(const std::string& relative) const { return fakes::SortedNames(Host(relative)); }

    // The guard is declared after the volumes it installs, so it is destroyed before them.
    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_volumeGuard{m_volumes};
};

// Builds the full message expected for a refused rename. It takes the item's last name part, not
// its path, except for a drive, which is shown as "P:\".
std::string Refused(const std::string& name, std::string_view reason) {
    return "'" + name + "' の名前を変更できません: " + std::string(reason);
}

// On success the outcome's location is the new path, in the folder the item was in. Renaming a
// folder takes its contents along, as inner.txt shows.
TEST_F(RenameItemTest, AFileOrFolderTakesTheNewNameInItsFolder) {
    m_temp.WriteFile("c/a.txt", "a");
    m_temp.WriteFile("c/dir/inner.txt", "inner");
    RenameOutcome outcome = RenameItem("C:\\a.txt", "b?.txt"); // no FAT here: '?' is a name like any
    EXPECT_TRUE(outcome.done) << outcome.message;
    EXPECT_EQ(outcome.location, "C:\\b?.txt");
    outcome = RenameItem("C:\\dir", "フォルダー");
    EXPECT_TRUE(outcome.done) << outcome.message;
    EXPECT_EQ(Names("c"), (Strings{"b?.txt", "フォルダー"}));
    EXPECT_EQ(fakes::ReadBytes(Host("c/フォルダー/inner.txt")), "inner");
    // Only the case changes: the file system tells the names apart, and nothing else is in the way.
    outcome = RenameItem("C:\\b?.txt", "B?.txt");
    EXPECT_TRUE(outcome.done) << outcome.message;
    EXPECT_EQ(Names("c"), (Strings{"B?.txt", "フォルダー"}));
}

// All cases try to rename the same a.txt, one after the other. This works only because a refusal
// leaves it in place; if one name slipped through, the cases after it would fail too.
TEST_F(RenameItemTest, NamesThatCannotBeGivenAreRefusedAndNothingChanges) {
    m_temp.WriteFile("c/a.txt", "a");
    m_temp.WriteFile("c/taken.txt", "taken");
    // 300 characters exceed the path limit whatever the folder, so the message speaks of the path
    // and not of the name.
    const std::string longName(300, 'x');
    const struct {
        std::string name;
        std::string_view why;
    } cases[] = {
        {"", "名前を入力してください"},
        {"a\\b.txt", "名前に \\ や / は使えません"},
        {"a/b.txt", "名前に \\ や / は使えません"},
        {".", "'.' や '..' という名前は付けられません"},
        {"..", "'.' や '..' という名前は付けられません"},
        {"tab\there.txt", "名前に使えない文字 (制御文字など) が含まれています"},
        {longName, "パスが長すぎます"},
        {"taken.txt", "同じ名前のファイルまたはフォルダーが既にあります"},
        // Another spelling of a name there is the same name to the user.
        {"TAKEN.txt", "同じ名前のファイルまたはフォルダーが既にあります"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RenameOutcome outcome = RenameItem("C:\\a.txt", c.name);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message, Refused("a.txt", c.why));
        // After a refusal the location is still the old path, so a caller can go on using it in
        // either case.
        EXPECT_EQ(outcome.location, "C:\\a.txt");
    }
    EXPECT_EQ(Names("c"), (Strings{"a.txt", "taken.txt"}));
    // The content is checked as well as the name: had a.txt replaced taken.txt, this would read
    // "a".
    EXPECT_EQ(fakes::ReadBytes(Host("c/taken.txt")), "taken");
}

// The new name is acceptable in every case, so each refusal comes from the item itself. The
// missing file reports the system's reason for ENOENT, while drives and the console's videos have
// messages of their own. Both kinds of console name are covered, M4V in 100MNV01 and MAQ in
// 100ANV01.
TEST_F(RenameItemTest, DrivesMissingItemsAndTheConsolesVideosAreNotRenamed) {
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"運動会");
    m_temp.WriteFile("stick/MP_ROOT/100ANV01/MAQ00003.MP4", "h264");
    const struct {
        const char* location;
        std::string message;
    } cases[] = {
        {"P:\\", Refused("P:\\", "ドライブの名前は変更できません")},
        {"C:\\gone.txt", Refused("gone.txt", texts::ReasonOf(ENOENT))},
        {"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4",
         Refused("M4V00001.MP4",
                 "PSP のビデオは本体が使う名前のままにしておく必要があるため、名前を変更できません")},
        {"P:\\MP_ROOT\\100ANV01\\MAQ00003.MP4",
         Refused("MAQ00003.MP4",
                 "PSP のビデオは本体が使う名前のままにしておく必要があるため、名前を変更できません")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        const RenameOutcome outcome = RenameItem(c.location, "new.mp4");
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message, c.message);
    }
    // KeepsConsoleName answers the same question without trying a rename. It goes by the place as
    // well as the name, since M4V00001.MP4 on C: may be renamed.
    EXPECT_TRUE(KeepsConsoleName("P:\\MP_ROOT\\100MNV01\\M4V00001.MP4"));
    // The same name off the stick is the user's file.
    m_temp.WriteFile("c/M4V00001.MP4", "copy");
    EXPECT_FALSE(KeepsConsoleName("C:\\M4V00001.MP4"));
    EXPECT_TRUE(RenameItem("C:\\M4V00001.MP4", "holiday.mp4").done);
}

// The thumbnail is found as clip.thm but ends up as holiday.THM: it takes the video's new stem and
// an upper-case ending, whatever its old spelling.
TEST_F(RenameItemTest, AVideoTakesItsThumbnailAlong) {
    m_temp.WriteFile("c/clip.mp4", "video");
    m_temp.WriteFile("c/clip.thm", "thumb");
    RenameOutcome outcome = RenameItem("C:\\clip.mp4", "holiday.MP4");
    EXPECT_TRUE(outcome.done) << outcome.message;
    EXPECT_EQ(Names("c"), (Strings{"holiday.MP4", "holiday.THM"}));
    EXPECT_EQ(fakes::ReadBytes(Host("c/holiday.THM")), "thumb");

    // A name that is no video's any more leaves the thumbnail under its own name, where it shows.
    outcome = RenameItem("C:\\holiday.MP4", "holiday.bak");
    EXPECT_TRUE(outcome.done) << outcome.message;
    EXPECT_EQ(Names("c"), (Strings{"holiday.THM", "holiday.bak"}));
}

// other.mp4 itself is free; the obstacle is other.THM, which the thumbnail would need. The pair is
// refused as a whole, so clip.mp4 keeps its name, and the message names the file in the way.
TEST_F(RenameItemTest, AVideoIsNotRenamedWhenItsThumbnailCannotFollow) {
    m_temp.WriteFile("c/clip.mp4", "video");
    m_temp.WriteFile("c/clip.THM", "thumb");
    m_temp.WriteFile("c/other.THM", "another's thumbnail");
    const RenameOutcome outcome = RenameItem("C:\\clip.mp4", "other.mp4");
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message,
              Refused("clip.mp4", "サムネイルの新しい名前 'other.THM' のファイルが既にあります"));
    EXPECT_EQ(Names("c"), (Strings{"clip.THM", "clip.mp4", "other.THM"}));
    EXPECT_EQ(fakes::ReadBytes(Host("c/other.THM")), "another's thumbnail");
}

TEST_F(RenameItemTest, OnAFatStickItsForbiddenNamesAreRefusedAndCaseChangesWork) {
    if (std::string why = optest::FatImage::Unavailable(); !why.empty()) {
        GTEST_SKIP() << "no FAT file system without the kernel: " << why;
    }
    // The image is mounted before clip.txt is written, so the file lands on FAT and not in the
    // folder underneath. As a local it is also destroyed before m_temp, which holds its mount
    // point.
    optest::FatImage image(m_temp.MakeDir("image"), Host("fat"), 4096);
    ASSERT_TRUE(image.Mounted());
    m_volumes.Add('F', platform::DRIVE_REMOVABLE, Host("fat").string());
    m_temp.WriteFile("fat/clip.txt", "clip");
    // These rules belong to the file system and not to renaming as such: "b?.txt" is accepted on
    // C: in another test. A final period or space has a message of its own, apart from the
    // forbidden characters.
    const struct {
        const char* name;
        std::string_view why;
    } cases[] = {
        {"what?.txt", texts::kForbiddenCharacters},
        {"a:b.txt", texts::kForbiddenCharacters},
        {"a*b.txt", texts::kForbiddenCharacters},
        {"dots.", "FAT のドライブでは、名前の末尾にピリオドや空白は使えません"},
        {"space ", "FAT のドライブでは、名前の末尾にピリオドや空白は使えません"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RenameOutcome outcome = RenameItem("F:\\clip.txt", c.name);
        EXPECT_FALSE(outcome.done);
        EXPECT_EQ(outcome.message, Refused("clip.txt", c.why));
    }
    // FAT does not tell clip.txt from Clip.txt, so a search for the new name finds the file being
    // renamed. That must not count as a name already taken.
    const RenameOutcome outcome = RenameItem("F:\\clip.txt", "Clip.txt");
    EXPECT_TRUE(outcome.done) << outcome.message;
    EXPECT_EQ(Names("fat"), Strings{"Clip.txt"});
    EXPECT_EQ(fakes::ReadBytes(Host("fat/Clip.txt")), "clip");
}

// The first name carries no number and counting goes on from 2. Here the plain name is free at
// first; then the folder just made and the file named (2) are both in the way, so the next one is
// (3).
TEST_F(RenameItemTest, NewFoldersTakeTheNextFreeName) {
    EXPECT_EQ(NewFolderName(1), "新しいフォルダー");
    EXPECT_EQ(NewFolderName(3), "新しいフォルダー (3)");
    NewFolderOutcome outcome = MakeNewFolder("C:\\");
    EXPECT_TRUE(outcome.done) << outcome.message;
    EXPECT_EQ(outcome.location, "C:\\新しいフォルダー");
    // A file of the next name takes that name too.
    m_temp.WriteFile("c/新しいフォルダー (2)", "a file");
    outcome = MakeNewFolder("C:\\");
    EXPECT_EQ(outcome.location, "C:\\新しいフォルダー (3)");
    EXPECT_TRUE(fs::is_directory(Host("c/新しいフォルダー (3)")));
    // Numbering starts afresh in each folder, so the new folder inside the first one gets the
    // plain name again.
    outcome = MakeNewFolder("C:\\新しいフォルダー");
    EXPECT_EQ(outcome.location, "C:\\新しいフォルダー\\新しいフォルダー");

    // A missing parent is an error and is not created on the way.
    outcome = MakeNewFolder("C:\\missing");
    EXPECT_FALSE(outcome.done);
    EXPECT_EQ(outcome.message, "新しいフォルダーを作成できません: " + std::string(texts::kTargetMissing));
}

} // namespace
