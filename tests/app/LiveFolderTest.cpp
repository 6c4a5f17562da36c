#include "ListWindow.h"
#include "app/CAddressComboBoxEx.h"
#include "browser/ListedVideos.h"
#include "platform/PathList.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/platform/FatImage.h"
#include "transfer/TitleRenames.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

// The list follows what other programs do to the location on show, without a navigation.
namespace {

namespace fs = std::filesystem;

constexpr int kWaitMs = 5000;

// Runs a shell script as another program would change the folder.
void RunShell(const std::string& script) {
    const char* argv[] = {"/bin/sh", "-ec", script.c_str(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << script;
}

std::string Quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

class LiveFolderTest : public ::testing::Test {
protected:
    LiveFolderTest() {
        // Enough videos and files that the list scrolls.
        for (int i = 1; i <= 24; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "M4V%05d", i);
            fakes::WriteTitledMp4(Folder() / (std::string(name) + ".MP4"),
                                  u"運動会 " + std::u16string(1, static_cast<char16_t>(u'A' + i)));
            fakes::WriteBytes(Folder() / (std::string(name) + ".THM"), "thumbnail");
            fakes::WriteBytes(Folder() / ("note" + std::to_string(i) + ".txt"), "text");
        }
        window.Go("P:\\MP_ROOT\\100MNV01");
        window.List().setFocus();
    }
    ~LiveFolderTest() override { TitleRenames::RestoreAll(); }

    fs::path Folder() const { return window.Stick().Path() / "MP_ROOT/100MNV01"; }
    CFileListCtrl& List() { return window.List(); }
    QString Status() { return window.Dlg().m_statusBar->currentMessage(); }
    bool Shows(const std::string& text) { return window.RowOf(text) >= 0; }
    std::string CurrentItem() {
        const ListItemData* data = List().ItemData(List().currentIndex().row());
        return data != nullptr ? data->parsingName : "";
    }
    std::vector<std::string> SelectedItems() {
        std::vector<std::string> items;
        for (const QModelIndex& index : List().selectionModel()->selectedIndexes()) {
            items.push_back(List().ItemData(index.row())->parsingName);
        }
        std::sort(items.begin(), items.end());
        return items;
    }

    fakes::TempDir state;
    fakes::ScopedEnv stateHome{"XDG_STATE_HOME", state.Path().string()};
    ListWindow window;
};

TEST_F(LiveFolderTest, FilesAddedRenamedAndRemovedByAnotherProgramShowInPlace) {
    fakes::WriteTitledMp4(window.Stick().Path() / "outside.mp4", u"花火");
    window.Select({"運動会 J.MP4", "note7.txt"});
    List().doItemsLayout();
    QScrollBar* scroll = List().verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 0) << "the list must scroll for this test";
    scroll->setValue(scroll->maximum() / 2);
    const int scrolled = scroll->value();
    const QString address = window.Dlg().m_addressBox->GetWindowText();
    const auto back = window.Back();
    const uint64_t reads = ListedTitleReads();
    const int listings = List().LiveListings();

    // The video moves in whole, so that however the notices fall its title is read once.
    RunShell("mv " + Quote(window.Stick().Path() / "outside.mp4") + " " + Quote(Folder() / "M4V00099.MP4") +
             "; echo x > " + Quote(Folder() / "M4V00099.THM") + "; mv " + Quote(Folder() / "note3.txt") +
             " " + Quote(Folder() / "renamed.txt") + "; rm " + Quote(Folder() / "note5.txt") + " " +
             Quote(Folder() / "M4V00002.MP4"));

    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows("花火.MP4") && !Shows("note5.txt"); }, kWaitMs));
    EXPECT_TRUE(Shows("renamed.txt"));
    EXPECT_FALSE(Shows("note3.txt"));
    EXPECT_FALSE(Shows("運動会 C.MP4")) << "the video removed";
    // A thumbnail beside its video stays hidden; the removed video's thumbnail shows now.
    EXPECT_FALSE(Shows("M4V00099.THM"));
    EXPECT_TRUE(Shows("M4V00002.THM"));
    // Only the new video's title was read, once, however many listings it took.
    EXPECT_EQ(ListedTitleReads() - reads, 1u);
    EXPECT_LE(List().LiveListings() - listings, 3);
    // Nothing of the window moved: selection, current item, view, focus, address and history.
    EXPECT_EQ(SelectedItems(), (std::vector<std::string>{"P:\\MP_ROOT\\100MNV01\\M4V00009.MP4",
                                                         "P:\\MP_ROOT\\100MNV01\\note7.txt"}));
    EXPECT_EQ(CurrentItem(), "P:\\MP_ROOT\\100MNV01\\M4V00009.MP4");
    EXPECT_EQ(scroll->value(), scrolled);
    EXPECT_TRUE(List().hasFocus());
    EXPECT_EQ(window.Dlg().m_addressBox->GetWindowText(), address);
    EXPECT_EQ(window.Back(), back);
    EXPECT_TRUE(Status().isEmpty());
}

TEST_F(LiveFolderTest, AVideoWrittenAgainIsReadAgainAloneAndTakesItsNewPlace) {
    window.Select({"運動会 J.MP4"});
    const uint64_t reads = ListedTitleReads();
    fakes::WriteTitledMp4(Folder() / "M4V00009.tmp", u"あさがお");
    RunShell("cat " + Quote(Folder() / "M4V00009.tmp") + " > " + Quote(Folder() / "M4V00009.MP4") + "; rm " +
             Quote(Folder() / "M4V00009.tmp"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows("あさがお.MP4"); }, kWaitMs));
    EXPECT_FALSE(Shows("運動会 J.MP4"));
    EXPECT_EQ(ListedTitleReads() - reads, 1u);
}

TEST_F(LiveFolderTest, ACopyOfManyFilesIsShownInAFewSteps) {
    const int listings = List().LiveListings();
    RunShell("cd " + Quote(Folder()) + "; i=0; while [ $i -lt 2000 ]; do : > copy$i.dat; i=$((i+1)); done");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows("copy1999.dat"); }, kWaitMs));
    QTest::qWait(200);
    EXPECT_EQ(List().Model()->rowCount(), 24 * 2 + 2000);
    // Far fewer than the files: one listing for every 20 at the very most, on a loaded machine.
    EXPECT_LE(List().LiveListings() - listings, 100);
}

// Around a drag, and while a drop is held, the stick's videos carry their titles: the list shows them
// as before, opens none of them, and does not stir when the names come back.
TEST_F(LiveFolderTest, TheProgramsOwnTitleNamesLeaveTheListAlone) {
    window.Select({"運動会 J.MP4"});
    QSignalSpy removed(List().Model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(List().Model(), &QAbstractItemModel::rowsInserted);
    const uint64_t reads = ListedTitleReads();
    std::string list = platform::MakePathList(
        {"P:\\MP_ROOT\\100MNV01\\M4V00009.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00009.THM"});
    list.resize(list.size() + 520, '\0');
    TitleRenames renames = TitleRenames::Make(list.data(), list.size());
    ASSERT_TRUE(fs::exists(Folder() / "運動会 J.MP4"));
    // Another program's change beside them shows meanwhile.
    RunShell("echo x > " + Quote(Folder() / "other.txt"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows("other.txt"); }, kWaitMs));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_FALSE(Shows("運動会 J.THM"));
    EXPECT_EQ(ListedTitleReads(), reads) << "a title name was opened";

    renames.Restore();
    ASSERT_TRUE(fs::exists(Folder() / "M4V00009.MP4"));
    const int listings = List().LiveListings();
    ASSERT_TRUE(QTest::qWaitFor([&] { return List().LiveListings() > listings; }, kWaitMs));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(SelectedItems(), std::vector<std::string>{"P:\\MP_ROOT\\100MNV01\\M4V00009.MP4"});
    EXPECT_EQ(ListedTitleReads(), reads);
}

TEST_F(LiveFolderTest, AFolderDeletedGoesToTheNearestOneLeft) {
    window.Go("P:\\A\\SUB");
    const auto back = window.Back();
    RunShell("rm -r " + Quote(window.Stick().Path() / "A"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Current() == "P:\\"; }, kWaitMs));
    EXPECT_EQ(window.Dlg().m_addressBox->GetWindowText(), QStringLiteral("P:\\"));
    EXPECT_EQ(Status(),
              QStringLiteral("「P:\\A\\SUB」は削除されたか移動されたため、「P:\\」を表示しています。"));
    EXPECT_EQ(window.Back(), back);
}

TEST_F(LiveFolderTest, AFolderAboveMovedAwayIsLeftToo) {
    window.Go("P:\\A\\SUB");
    RunShell("mv " + Quote(window.Stick().Path() / "A") + " " + Quote(window.Stick().Path() / "C"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Current() == "P:\\"; }, kWaitMs));
    EXPECT_TRUE(Shows("C"));
    EXPECT_FALSE(Shows("A"));
}

TEST_F(LiveFolderTest, AFolderMadeAgainUnderItsNameIsShownAgain) {
    window.Go("P:\\A\\SUB");
    RunShell("cd " + Quote(window.Stick().Path() / "A") + "; rm -r SUB; mkdir SUB; : > SUB/fresh.txt");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows("fresh.txt"); }, kWaitMs));
    EXPECT_EQ(window.Current(), "P:\\A\\SUB");
    EXPECT_TRUE(Status().isEmpty());
}

TEST_F(LiveFolderTest, AStickTakenAwayLeavesForMyComputer) {
    window.Go("P:\\A");
    // The fake drive table cannot flag the mount table: the window is told as the kernel would tell it.
    window.Volumes().Remove('P');
    List().OnDeviceChange();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Current() == "マイ コンピュータ"; }, kWaitMs));
    EXPECT_EQ(Status(),
              QStringLiteral("ドライブ P: が取り外されたため、「マイ コンピュータ」を表示しています。"));
}

TEST_F(LiveFolderTest, MyComputerFollowsDrivesComingAndGoing) {
    window.Go("マイ コンピュータ");
    window.Select({"ローカル ディスク (C:)"});
    fakes::TempDir card;
    window.Volumes().Add('Q', platform::DRIVE_REMOVABLE, card.Path().string());
    List().OnDeviceChange();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows("リムーバブル ディスク (Q:)"); }, kWaitMs));
    window.Volumes().Remove('Q');
    List().OnDeviceChange();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Shows("リムーバブル ディスク (Q:)"); }, kWaitMs));
    EXPECT_EQ(SelectedItems(), std::vector<std::string>{"C:\\"});
}

} // namespace

namespace {

// The kernel flags the mount table at every mount and unmount: the window hears of it by itself.
TEST_F(LiveFolderTest, AMountTellsMyComputerByItself) {
    const std::string why = optest::FatImage::Unavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    window.Go("マイ コンピュータ");
    fakes::TempDir temp;
    const fs::path mountPoint = temp.Path() / "stick";
    window.Volumes().Add('Q', platform::DRIVE_REMOVABLE, mountPoint.string());
    auto image = std::make_unique<optest::FatImage>(temp.Path(), mountPoint, 2048);
    ASSERT_TRUE(image->Mounted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Shows("リムーバブル ディスク (Q:)"); }, kWaitMs));
    window.Volumes().Remove('Q');
    image.reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Shows("リムーバブル ディスク (Q:)"); }, kWaitMs));
}

// Another program unmounts the stick whose folder is on show (the desktop's eject, a stick pulled out).
TEST_F(LiveFolderTest, AStickUnmountedUnderTheWindowIsLeft) {
    const std::string why = optest::FatImage::Unavailable();
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    fakes::TempDir temp;
    const fs::path mountPoint = temp.Path() / "stick";
    optest::FatImage image(temp.Path(), mountPoint, 2048);
    ASSERT_TRUE(image.Mounted());
    fs::create_directories(mountPoint / "MP_ROOT/100MNV01");
    window.Volumes().Add('S', platform::DRIVE_REMOVABLE, mountPoint.string());
    window.Go("S:\\MP_ROOT\\100MNV01");
    RunShell("fusermount3 -u " + Quote(mountPoint) + " 2>/dev/null || fusermount -u " + Quote(mountPoint));
    // The letter's folder is an empty folder now, which is all that is left of the drive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.Current() == "S:\\"; }, kWaitMs));
    EXPECT_EQ(Status(), QStringLiteral("ドライブ S: が取り外されたため、「S:\\」を表示しています。"));
}

} // namespace
