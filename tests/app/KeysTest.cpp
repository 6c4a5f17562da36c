#include "ListWindow.h"
#include "app/CNavToolBar.h"
#include "app/Resources.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/Mp4Builder.h"
#include "transfer/gui/FileOperationDialogs.h"

#include <QKeyEvent>
#include <QSignalSpy>

namespace {

using Stack = ListWindow::Stack;

class KeysTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(m_window.Current(), "P:\\"); }

    ListWindow m_window;
};

TEST_F(KeysTest, BackspaceGoesBackWithShiftForwardAndCtrlChangesNothing) {
    m_window.Go("P:\\A");
    m_window.Go("P:\\B");
    // The rows are one continuous walk, each starting where the row before it ended, so reordering
    // them changes what they should expect. Stacks are written top first: at B the back stack is
    // {A, P:\}, so the first Backspace shows A and leaves back {P:\} and forward {B}.
    const struct {
        Qt::KeyboardModifiers modifiers;
        const char* shown;
        Stack back;
        Stack forward;
    } steps[] = {
        {Qt::NoModifier, "P:\\A", {"P:\\"}, {"P:\\B"}},
        {Qt::ShiftModifier, "P:\\B", {"P:\\A", "P:\\"}, {}},
        {Qt::ControlModifier, "P:\\A", {"P:\\"}, {"P:\\B"}},
        {Qt::ControlModifier | Qt::ShiftModifier, "P:\\B", {"P:\\A", "P:\\"}, {}},
        {Qt::NoModifier, "P:\\A", {"P:\\"}, {"P:\\B"}},
        {Qt::NoModifier, "P:\\", {}, {"P:\\A", "P:\\B"}},
        // Nothing left to go back to: only the buttons are brought up to date.
        {Qt::NoModifier, "P:\\", {}, {"P:\\A", "P:\\B"}},
    };
    for (const auto& step : steps) {
        m_window.Key(Qt::Key_Backspace, step.modifiers);
        EXPECT_EQ(m_window.Current(), step.shown) << step.modifiers;
        EXPECT_EQ(m_window.Back(), step.back) << step.modifiers;
        EXPECT_EQ(m_window.Forward(), step.forward) << step.modifiers;
        // The buttons must mirror the stacks after each key: enabled exactly when there is an
        // entry to go to.
        EXPECT_EQ(m_window.Dlg().m_navToolBar->GetButton(ID_NAV_BACK)->isEnabled(), !step.back.empty());
        EXPECT_EQ(m_window.Dlg().m_navToolBar->GetButton(ID_NAV_FORWARD)->isEnabled(), !step.forward.empty());
    }
}

TEST_F(KeysTest, AutoRepeatedKeysAreHandledLikeFreshOnes) {
    m_window.Go("P:\\A");
    m_window.Go("P:\\A\\SUB");
    for (int i = 0; i < 2; ++i) {
        // QTest's key clicks are fresh presses, so the auto-repeat flag needs an event built by
        // hand. Two of them go from SUB to A and then to P:\, which leaves A on top of the forward
        // stack and SUB beneath it.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier, QString(), /*autorep=*/true);
        QApplication::sendEvent(&m_window.List(), &repeat);
    }
    EXPECT_EQ(m_window.Current(), "P:\\");
    EXPECT_EQ(m_window.Forward(), (Stack{"P:\\A", "P:\\A\\SUB"}));
}

TEST_F(KeysTest, F5ListsTheLocationAgainAndKeepsTheHistory) {
    m_window.Go("P:\\A");
    m_window.Go("P:\\B");
    // One step back leaves an entry on both stacks, so a refresh that touched either of them would
    // be noticed.
    m_window.Key(Qt::Key_Backspace);
    ASSERT_EQ(m_window.Current(), "P:\\A");
    m_window.Stick().WriteFile("A/new.txt", "x");
    // The list has to be stale at this point, or finding the row after F5 would prove nothing.
    ASSERT_EQ(m_window.RowOf("new.txt"), -1);
    // The spy is attached after the earlier moves, so its count covers F5 alone.
    QSignalSpy navigated(&m_window.List(), &CFileListCtrl::Navigated);
    m_window.Key(Qt::Key_F5);
    EXPECT_EQ(navigated.size(), 1);
    EXPECT_GE(m_window.RowOf("new.txt"), 0);
    EXPECT_EQ(m_window.Current(), "P:\\A");
    EXPECT_EQ(m_window.Back(), (Stack{"P:\\"}));
    EXPECT_EQ(m_window.Forward(), (Stack{"P:\\B"}));
}

TEST_F(KeysTest, EnterOpensTheSelectionAndTheListKeepsItsOwnKeys) {
    m_window.Select({"A"});
    m_window.Key(Qt::Key_Return);
    EXPECT_EQ(m_window.Current(), "P:\\A");
    EXPECT_EQ(m_window.Back(), (Stack{"P:\\"}));
    EXPECT_TRUE(m_window.Dlg().isVisible());
    m_window.Select({"SUB"});
    m_window.Key(Qt::Key_Enter); // the keypad's Enter
    EXPECT_EQ(m_window.Current(), "P:\\A\\SUB");

    // Keys outside the table reach the list: typing a name's first letters finds the item.
    m_window.Key(Qt::Key_Backspace);
    // The first Backspace goes from SUB to A and the second from A to P:\.
    m_window.Key(Qt::Key_Backspace);
    ASSERT_EQ(m_window.Current(), "P:\\");
    m_window.Select({"A"});
    // Both letters are typed without a pause, so Qt's keyboard search joins them into one prefix,
    // matched without regard to case. The current item starts at A, so landing on PSP shows that
    // it moved.
    QTest::keyClicks(&m_window.List(), QStringLiteral("ps"));
    EXPECT_EQ(m_window.List().currentIndex().row(), m_window.RowOf("PSP"));
}

TEST_F(KeysTest, DeleteHandsTheSelectionWithItsThumbnailsToTheShell) {
    // Locals are destroyed in reverse order, so the recorder outlives the scoped object that was
    // given it.
    fakes::RecordingFileOperations shell;
    platform::ScopedFileOperationService installed(shell);
    m_window.Stick().WriteFile("clip.mp4", "not a titled video");
    m_window.Stick().WriteFile("clip.THM", "thumbnail");
    m_window.Stick().WriteFile("note.txt", "x");
    // Listing through NavigateTo instead of Go shows the new files without recording history,
    // which the last check of this test depends on.
    ASSERT_EQ(m_window.List().NavigateTo(""), 0);
    ASSERT_EQ(m_window.RowOf("clip.THM"), -1);
    // The two flag values differ only in bit 0x40, which is set when the items go to the trash and
    // missing when Shift deletes for good.
    const struct {
        Qt::KeyboardModifiers modifiers;
        unsigned flags;
    } cases[] = {
        {Qt::NoModifier, 0x4048},      // to the trash
        {Qt::ShiftModifier, 0x4008},   // for good
        {Qt::ControlModifier, 0x4048}, // Ctrl plays no part
    };
    for (const auto& c : cases) {
        // Without this the count of one below would fail from the second case on.
        shell.calls.clear();
        // The list is listed again after each operation, and the selection with it.
        m_window.Select({"note.txt", "clip.mp4", "A"});
        m_window.Key(Qt::Key_Delete, c.modifiers);
        ASSERT_EQ(shell.calls.size(), 1u) << c.modifiers;
        const auto& call = shell.calls[0];
        EXPECT_EQ(call.wFunc, platform::FO_DELETE);
        EXPECT_EQ(call.flags, c.flags) << c.modifiers;
        // The items were selected as note, clip, A but are handed over as A, clip, note. The
        // thumbnail has no row of its own, yet it is added after the selected items because its
        // video is among them.
        EXPECT_EQ(call.sources,
                  (std::vector<std::string>{"P:\\A", "P:\\clip.MP4", "P:\\note.txt", "P:\\clip.THM"}));
        EXPECT_EQ(call.target, "P:\\");
    }
    // Three deletions, each followed by a new listing, must not add a history entry.
    EXPECT_EQ(m_window.Back(), Stack{});
}

TEST_F(KeysTest, DeleteWithNothingSelectedStillRunsTheOperationAndRelists) {
    fakes::RecordingFileOperations shell;
    platform::ScopedFileOperationService installed(shell);
    m_window.Go("P:\\A");
    m_window.Select({});
    // Written behind the list's back: only the re-list after the operation shows it.
    m_window.Stick().WriteFile("A/behind.txt", "x");
    m_window.Key(Qt::Key_Delete);
    ASSERT_EQ(shell.calls.size(), 1u);
    // An empty selection is not filtered out beforehand: the operation is called with no sources
    // and the current folder as its target.
    EXPECT_TRUE(shell.calls[0].sources.empty());
    EXPECT_EQ(shell.calls[0].target, "P:\\A");
    EXPECT_EQ(shell.calls[0].flags, 0x4048u);
    EXPECT_GE(m_window.RowOf("behind.txt"), 0);
    EXPECT_EQ(m_window.Back(), (Stack{"P:\\"}));
}

TEST_F(KeysTest, DeleteOnTheStickAsksThenDeletesTheVideoWithItsThumbnail) {
    // The stick has no trash: both keys ask, and a yes deletes for good.
    fakes::ScriptedFileOperationUi dialogs;
    ScopedFileOperationDialogs answering(dialogs);
    m_window.Stick().WriteFile("clip.mp4", "not a titled video");
    m_window.Stick().WriteFile("clip.THM", "thumbnail");
    ASSERT_EQ(m_window.List().NavigateTo(""), 0);
    m_window.Select({"clip.mp4"});
    // The answers are replaced before each key press: a refusal first, then a yes.
    dialogs.answers = {false};
    m_window.Key(Qt::Key_Delete, Qt::ShiftModifier);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    // One item shown, one item asked about, and the question says it goes for good.
    EXPECT_EQ(dialogs.questions[0].text, "'clip.mp4' を削除しますか?");
    // Looks at the disk itself, since the row alone could not show that a refusal spared the
    // hidden thumbnail too.
    EXPECT_TRUE(std::filesystem::exists(m_window.Stick().Path() / "clip.mp4"));
    EXPECT_TRUE(std::filesystem::exists(m_window.Stick().Path() / "clip.THM"));
    EXPECT_GE(m_window.RowOf("clip.mp4"), 0);

    m_window.Select({"clip.mp4"});
    dialogs.answers = {true};
    m_window.Key(Qt::Key_Delete);
    // Questions accumulate over the test, so two means that each key press asked exactly once.
    EXPECT_EQ(dialogs.questions.size(), 2u);
    EXPECT_FALSE(std::filesystem::exists(m_window.Stick().Path() / "clip.mp4"));
    EXPECT_FALSE(std::filesystem::exists(m_window.Stick().Path() / "clip.THM"));
    EXPECT_EQ(m_window.RowOf("clip.mp4"), -1);
    EXPECT_TRUE(dialogs.errors.empty());
}

TEST_F(KeysTest, DeleteAsksAboutAVideoUnderTheTitleTheListShows) {
    fakes::ScriptedFileOperationUi dialogs;
    ScopedFileOperationDialogs answering(dialogs);
    // The title is stored inside the video, so the name on disk and the name in the list differ:
    // M4V00001.MP4 is shown as 運動会.MP4. The thumbnail is paired by the disk name.
    fakes::WriteTitledMp4(m_window.Stick().Path() / "M4V00001.MP4", u"運動会");
    m_window.Stick().WriteFile("M4V00001.THM", "thumbnail");
    ASSERT_EQ(m_window.List().NavigateTo(""), 0);
    m_window.Select({"運動会.MP4"});
    dialogs.answers = {false};
    m_window.Key(Qt::Key_Delete);
    ASSERT_EQ(dialogs.questions.size(), 1u);
    EXPECT_EQ(dialogs.questions[0].text, "'運動会.MP4' を削除しますか?");
    EXPECT_TRUE(std::filesystem::exists(m_window.Stick().Path() / "M4V00001.THM"));
}

} // namespace
