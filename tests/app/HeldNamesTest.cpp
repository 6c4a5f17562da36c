/*
 * Checks that files renamed to their titles for a drag get their own names back when their folder
 * is visited, when the window closes, when a stick returns and at the next start after a killed
 * run. The fixture puts a video titled 花火 and its thumbnail on the fake stick and points
 * XDG_STATE_HOME at a temporary folder, where the journals of the renames are kept. Each test
 * makes renames, changes the surroundings and then compares the names on disk, the journal folder
 * and mostly the status bar text.
 */
#include "FakeStick.h"
#include "app/CMainDlg.h"
#include "app/Resources.h"
#include "browser/CFileListCtrl.h"
#include "platform/PathList.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/HoldTimer.h"

#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The window and the title names of a drag: none outlives the window, and none a run that was killed,
// and the status bar tells what became of them.
namespace {

namespace fs = std::filesystem;

// A mount table that the test changes: it reports a change once for each call of Change.
class ChangingMounts final : public platform::host::IMountTableSource {
public:
    // The counter is shared with the test, which raises it to announce a change, and the shared
    // pointer keeps it alive for as long as a source uses it.
    explicit ChangingMounts(std::shared_ptr<int> changes) : m_changes(std::move(changes)) {}
    bool Changed() override {
        // Taking over the counter makes a change count once: after a rise from 0 to 1 the first
        // call returns true and the next false. Two rises between calls are reported as one.
        const bool changed = *m_changes > m_seen;
        m_seen = *m_changes;
        return changed;
    }
    std::optional<std::string> Read() override { return std::string(); }

private:
    std::shared_ptr<int> m_changes;
    int m_seen = 0;
};

class HeldNamesTest : public ::testing::Test {
protected:
    HeldNamesTest() {
        fakes::WriteTitledMp4(Video("M4V00001.MP4"), u"花火");
        fakes::WriteBytes(Video("M4V00001.THM"), "thumbnail");
    }
    ~HeldNamesTest() override {
        // Both calls undo state that lives outside the fixture and would reach the next test. They
        // run before the members are destroyed, so the stick's folder still exists when the names
        // go back.
        RestoreAllRenames();
        UseHoldMountTable(nullptr);
    }

    fs::path Video(const std::string& name) const {
        return m_stick.Stick().Path() / "MP_ROOT/100MNV01" / name;
    }
    bool NamesAsTheyWere() const {
        // Both halves are needed: the old names must be there and the title names gone, so a copy
        // under either name fails the check.
        return fs::exists(Video("M4V00001.MP4")) && fs::exists(Video("M4V00001.THM")) &&
               !fs::exists(Video("花火.MP4")) && !fs::exists(Video("花火.THM"));
    }
    bool JournalsGone() const {
        // A journal folder that was never created counts as gone, just like an empty one.
        return !fs::exists(m_state.Path() / "kolva") || fs::is_empty(m_state.Path() / "kolva");
    }

    // The video and its thumbnail out under the title, as a drag leaves them.
    static TitleRenames Rename() {
        std::string list = platform::MakePathList(
            {"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00001.THM"});
        // The zero bytes added here count towards the size that Make is given.
        list.resize(list.size() + 520, '\0');
        return TitleRenames::Make(list.data(), list.size());
    }

    // A run that is killed with the titles out: its journal stays behind.
    void KilledRun() {
        // The statement runs in a child process. std::_Exit ends it without running destructors,
        // so renames cannot put the names back, while the changes on disk remain for the parent.
        // Exit code 1 reports that nothing was renamed, which fails the expectation.
        EXPECT_EXIT(
            {
                TitleRenames renames = Rename();
                std::_Exit(renames.Empty() ? 1 : 0);
            },
            ::testing::ExitedWithCode(0), "");
        ASSERT_TRUE(fs::exists(Video("花火.MP4")));
        ASSERT_FALSE(JournalsGone());
    }

    std::unique_ptr<CMainDlg> Open() {
        auto dlg = std::make_unique<CMainDlg>();
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
        return dlg;
    }

    FakeStick m_stick;
    fakes::TempDir m_state;
    // Declared after m_state, whose path it needs, and set before any test body makes a rename.
    fakes::ScopedEnv m_stateHome{"XDG_STATE_HOME", m_state.Path().string()};
};

TEST_F(HeldNamesTest, AVisitToTheirFolderOrClosingTheWindowPutsHeldNamesBackAndACommandDoesNot) {
    const auto dlg = Open();
    HoldRenames(Rename(), nullptr);
    ASSERT_TRUE(fs::exists(Video("花火.MP4")));
    dlg->OnCommand(ID_VIEW_MODE); // a command that touches no file
    EXPECT_TRUE(HasHeldRenames());
    EXPECT_TRUE(fs::exists(Video("花火.MP4")));
    ASSERT_EQ(dlg->m_fileList->NavigateTo("P:\\MP_ROOT\\100MNV01"), 0);
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesAsTheyWere());

    // Rename lists the original names, so this second round also depends on the first having put
    // them back.
    HoldRenames(Rename(), nullptr);
    ASSERT_TRUE(fs::exists(Video("花火.MP4")));
    EXPECT_TRUE(dlg->close());
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesAsTheyWere());
    EXPECT_TRUE(JournalsGone());
}

TEST_F(HeldNamesTest, TheStatusBarTellsOfNamesHeldAndOfNamesLeftOnAStickTakenOut) {
    const auto changes = std::make_shared<int>(0);
    // The source is installed before the window opens and the timer starts. The lambda holds its
    // own share of the counter.
    UseHoldMountTable([changes] { return std::make_unique<ChangingMounts>(changes); });
    const auto dlg = Open();
    const auto message = [&] { return dlg->m_statusBar->currentMessage(); };
    HoldRenames(Rename(), nullptr);
    StartHoldTimer();
    EXPECT_EQ(message(),
              QStringLiteral("「花火.MP4」 (P:\\MP_ROOT\\100MNV01) は、受け取ったプログラムが読み終えるまで"
                             "タイトルの名前のままです。"));

    const fs::path stick = m_stick.Stick().Path();
    const fs::path away = stick.string() + "-away";
    // Moving the folder away plays the part of pulling the stick out; the raised counter is what
    // announces it.
    fs::rename(stick, away);
    ++*changes;
    const QString waiting =
        QStringLiteral("「花火.MP4」は P:\\MP_ROOT\\100MNV01 にタイトルの名前のまま残っています。"
                       "メモリースティックが戻ると元の名前に戻します。");
    EXPECT_TRUE(QTest::qWaitFor([&] { return message() == waiting; }, 5000)) << message().toStdString();
    // The names no longer count as held, although they are still to be put back once the stick
    // returns.
    EXPECT_FALSE(HasHeldRenames());

    fs::rename(away, stick);
    EXPECT_EQ(message(), waiting); // until the mount table says so
    ++*changes;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return message() == QStringLiteral("「花火.MP4」を元の名前に戻しました。"); }, 5000))
        << message().toStdString();
    EXPECT_TRUE(NamesAsTheyWere());
    EXPECT_TRUE(JournalsGone());
}

TEST_F(HeldNamesTest, TheNextStartPutsBackWhatAKilledRunLeft) {
    KilledRun();
    const auto dlg = Open();
    EXPECT_TRUE(NamesAsTheyWere());
    EXPECT_TRUE(JournalsGone());
    // A recovery that succeeds completely is silent.
    EXPECT_TRUE(dlg->m_statusBar->currentMessage().isEmpty());
}

TEST_F(HeldNamesTest, ANameTakenMeanwhileIsLeftAloneAndTold) {
    KilledRun();
    // The new file takes the video's old name before the window starts, so putting the title name
    // back would overwrite it.
    fakes::WriteBytes(Video("M4V00001.MP4"), "a video recorded since");
    const auto dlg = Open();
    EXPECT_TRUE(fs::exists(Video("花火.MP4")));
    EXPECT_EQ(
        dlg->m_statusBar->currentMessage(),
        QStringLiteral("「花火.MP4」を元の名前「M4V00001.MP4」に戻せませんでした (P:\\MP_ROOT\\100MNV01)。"
                       "その名前のファイルがあります。"));
    // The thumbnail's own name was free: it is back.
    EXPECT_TRUE(fs::exists(Video("M4V00001.THM")));
    // The journal goes even though one name could not be put back.
    EXPECT_TRUE(JournalsGone());
}

} // namespace
