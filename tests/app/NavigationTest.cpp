/*
 * Drives Go, Back, Forward and Up in a main window over a fake stick and checks the current
 * folder, the address text, both history stacks and the enabled buttons after each step. A
 * successful move to a new place records the old one on the back stack and empties the forward
 * stack, while Back and Forward carry entries from one stack to the other. A move that fails must
 * leave the folder and both stacks as they were. Many tests therefore go to P:\A and back first,
 * so that a forward entry exists whose loss or survival can be seen.
 */
#include "FakeStick.h"
#include "app/CAddressComboBoxEx.h"
#include "app/CMainDlg.h"
#include "app/CNavToolBar.h"
#include "app/Resources.h"
#include "browser/CFileListCtrl.h"
#include "platform/CodePage.h"

#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Copies the linked list from its head, so the most recent entry comes first; a null stack gives
// an empty vector.
std::vector<std::string> Entries(const HistoryNode* stack) {
    std::vector<std::string> entries;
    for (; stack; stack = stack->next) {
        entries.push_back(stack->path);
    }
    return entries;
}

using Stack = std::vector<std::string>;

/// The main window over the fake stick, opened at its start folder P:\.
class NavigationTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg = std::make_unique<CMainDlg>();
        m_dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
        // Every test of this fixture counts its history from P:\, so a different start ends the
        // test at once.
        ASSERT_EQ(Current(), "P:\\");
    }

    std::string Current() const { return m_dlg->m_fileList->GetCurrentPath(); }
    QString BoxText() const { return m_dlg->m_addressBox->GetWindowText(); }
    Stack Back() const { return Entries(m_dlg->m_fileList->m_backStack); }
    Stack Forward() const { return Entries(m_dlg->m_fileList->m_forwardStack); }
    // Takes only ids of the navigation bar, since the button is dereferenced without a check; Go
    // sits on the address bar.
    bool Enabled(int id) const { return m_dlg->m_navToolBar->GetButton(id)->isEnabled(); }

    // Sets the text and runs the command directly, without focus or key events. Whether the move
    // succeeded has to be read from Current().
    void Go(const QString& text) {
        m_dlg->m_addressBox->SetWindowText(text);
        m_dlg->OnNavGo();
    }

    FakeStick m_stick;
    std::unique_ptr<CMainDlg> m_dlg;
};

TEST(NavigationStartTest, ButtonsStayDisabledUntilSomethingIsOpen) {
    FakeStick stick;
    // The window opens its start folder when it is shown, so at this point nothing is open yet.
    CMainDlg dlg;
    for (int id : {ID_NAV_BACK, ID_NAV_FORWARD, ID_NAV_UP}) {
        EXPECT_FALSE(dlg.m_navToolBar->GetButton(id)->isEnabled()) << id;
    }
    // With no drive at all the start folder cannot be opened: the window stays empty and disabled.
    stick.Volumes().Remove('P').Remove('C');
    // The drives have to be gone before this call, because showing the window is what tries to
    // open the start folder.
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    EXPECT_EQ(dlg.m_fileList->GetCurrentPath(), "");
    EXPECT_TRUE(dlg.m_addressBox->GetWindowText().isEmpty());
    for (int id : {ID_NAV_BACK, ID_NAV_FORWARD, ID_NAV_UP}) {
        EXPECT_FALSE(dlg.m_navToolBar->GetButton(id)->isEnabled()) << id;
    }
}

TEST_F(NavigationTest, StartFolderIsTheStickWithOnlyUpEnabled) {
    EXPECT_EQ(BoxText(), QStringLiteral("P:\\"));
    EXPECT_FALSE(Enabled(ID_NAV_BACK));
    EXPECT_FALSE(Enabled(ID_NAV_FORWARD));
    // A drive root still has a parent, the computer folder.
    EXPECT_TRUE(Enabled(ID_NAV_UP));
}

TEST_F(NavigationTest, BackAfterTwoGosReturnsAndForwardReturnsAgain) {
    Go(QStringLiteral("P:\\A"));
    Go(QStringLiteral("P:\\B"));
    EXPECT_EQ(Back(), (Stack{"P:\\A", "P:\\"}));
    EXPECT_TRUE(Enabled(ID_NAV_BACK));
    EXPECT_FALSE(Enabled(ID_NAV_FORWARD));

    m_dlg->OnNavBack();
    EXPECT_EQ(Current(), "P:\\A");
    EXPECT_EQ(BoxText(), QStringLiteral("P:\\A"));
    EXPECT_EQ(Back(), (Stack{"P:\\"}));
    // Back moves the folder being left, P:\B, to the forward stack and takes P:\A off the back
    // stack.
    EXPECT_EQ(Forward(), (Stack{"P:\\B"}));
    EXPECT_TRUE(Enabled(ID_NAV_FORWARD));

    m_dlg->OnNavForward();
    EXPECT_EQ(Current(), "P:\\B");
    EXPECT_EQ(Back(), (Stack{"P:\\A", "P:\\"}));
    EXPECT_TRUE(Forward().empty());
    EXPECT_FALSE(Enabled(ID_NAV_FORWARD));
}

TEST_F(NavigationTest, ButtonsRunTheirCommands) {
    Go(QStringLiteral("P:\\A"));
    // Back and Forward have an arrow part on their right, so the click aims at the image near the
    // left edge. Up has no such part and can be clicked in its centre.
    QTest::mouseClick(m_dlg->m_navToolBar->GetButton(ID_NAV_BACK), Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_EQ(Current(), "P:\\");
    QTest::mouseClick(m_dlg->m_navToolBar->GetButton(ID_NAV_FORWARD), Qt::LeftButton, {}, QPoint(4, 8));
    EXPECT_EQ(Current(), "P:\\A");
    QTest::mouseClick(m_dlg->m_navToolBar->GetButton(ID_NAV_UP), Qt::LeftButton);
    EXPECT_EQ(Current(), "P:\\");
    m_dlg->m_addressBox->SetWindowText(QStringLiteral("P:\\B"));
    QTest::mouseClick(m_dlg->m_addressToolBar->GetButton(ID_NAV_GO), Qt::LeftButton);
    EXPECT_EQ(Current(), "P:\\B");
}

TEST_F(NavigationTest, NewNavigationClearsForward) {
    Go(QStringLiteral("P:\\A"));
    m_dlg->OnNavBack();
    ASSERT_EQ(Forward(), (Stack{"P:\\A"}));
    Go(QStringLiteral("P:\\B"));
    EXPECT_EQ(Back(), (Stack{"P:\\"}));
    EXPECT_TRUE(Forward().empty());
}

TEST_F(NavigationTest, GoToTheSameLocationInOtherCaseRecordsNothing) {
    // Letters beyond a-z have case as well: the folder is found in either case, so it is the same place.
    m_stick.Stick().MakeDir("CAFÉ");
    m_stick.Stick().MakeDir("ＰＳＰ");
    const struct {
        const char* shown;
        const char* typed;
    } cases[] = {{"P:\\A", "p:\\a"}, {"P:\\CAFÉ", "p:\\café"}, {"P:\\ＰＳＰ", "P:\\ｐｓｐ"}};
    for (const auto& c : cases) {
        Go(QString::fromUtf8(c.shown));
        ASSERT_EQ(Current(), c.shown);
        // The history grows from case to case, so each one is compared with its own earlier state
        // and not with a fixed list.
        const Stack before = Back();
        Go(QString::fromUtf8(c.typed));
        // The path keeps the spelling it was opened with, which shows that the typed form was not
        // taken over.
        EXPECT_EQ(Current(), c.shown) << c.typed;
        EXPECT_EQ(Back(), before) << c.typed;
    }
}

TEST_F(NavigationTest, GoReadsDotsInTheTypedTextNeverAboveTheDrive) {
    Go(QStringLiteral("P:\\A\\SUB\\.."));
    EXPECT_EQ(Current(), "P:\\A");
    EXPECT_EQ(BoxText(), QStringLiteral("P:\\A"));
    Go(QStringLiteral("P:\\A\\..\\..\\.."));
    EXPECT_EQ(Current(), "P:\\");
    EXPECT_EQ(BoxText(), QStringLiteral("P:\\"));
    EXPECT_EQ(Back(), (Stack{"P:\\A", "P:\\"}));
}

TEST_F(NavigationTest, GoWithAnEmptyBoxRelistsAndRecords) {
    Go(QStringLiteral("P:\\A"));
    m_dlg->OnNavBack();
    QSignalSpy navigated(m_dlg->m_fileList, &CFileListCtrl::Navigated);
    Go(QString());
    EXPECT_EQ(navigated.size(), 1);
    EXPECT_EQ(Current(), "P:\\");
    EXPECT_EQ(BoxText(), QStringLiteral("P:\\"));
    EXPECT_EQ(Back(), (Stack{"P:\\"}));
    EXPECT_TRUE(Forward().empty());
}

TEST_F(NavigationTest, FailingGoKeepsTheTypedTextAndTheStacks) {
    Go(QStringLiteral("P:\\A"));
    m_dlg->OnNavBack();
    // The three texts fail in different ways: a missing folder, a missing drive and something that
    // is no path at all.
    for (QString typed :
         {QStringLiteral("P:\\NOWHERE"), QStringLiteral("Q:\\"), QStringLiteral("not a place")}) {
        Go(typed);
        EXPECT_EQ(Current(), "P:\\") << typed.toStdString();
        // The typed text stays in the box although the window is still at P:\.
        EXPECT_EQ(BoxText(), typed);
        EXPECT_TRUE(Back().empty());
        EXPECT_EQ(Forward(), (Stack{"P:\\A"}));
    }
}

TEST_F(NavigationTest, GoWithTextTheCodePageCannotHoldOpensNothing) {
    // Under Shift-JIS, "é" has no form; a stand-in '?' must not open the folder that is really named "?".
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    // This folder makes the test meaningful: without it, a lookup of "?" would fail anyway.
    m_stick.Stick().MakeDir("?");
    Go(QStringLiteral("P:\\é"));
    EXPECT_EQ(Current(), "P:\\");
    EXPECT_EQ(BoxText(), QStringLiteral("P:\\é"));
    EXPECT_TRUE(Back().empty());
}

TEST_F(NavigationTest, UpFromADriveRootOpensMyComputerAndThenTheDesktop) {
    // The file list returns paths as bytes in the current code page, so the expected name is
    // converted; the box is compared as Unicode text.
    const std::string computer = platform::Ansi("マイ コンピュータ");
    Go(QStringLiteral("P:\\A"));
    m_dlg->OnNavBack();
    m_dlg->OnNavUp();
    EXPECT_EQ(Current(), computer);
    EXPECT_EQ(BoxText(), QStringLiteral("マイ コンピュータ"));
    EXPECT_EQ(Back(), (Stack{"P:\\"}));
    // The visit to P:\A left a forward entry, so this shows that Up clears the stack like any
    // other new move.
    EXPECT_TRUE(Forward().empty());
    EXPECT_TRUE(Enabled(ID_NAV_UP));

    m_dlg->OnNavUp();
    EXPECT_EQ(BoxText(), QStringLiteral("デスクトップ"));
    EXPECT_EQ(Back(), (Stack{computer, "P:\\"}));
    EXPECT_FALSE(Enabled(ID_NAV_UP));

    // The desktop has no parent: Up there changes nothing.
    m_dlg->OnNavUp();
    // The command was called directly, past the disabled button, so it has to cope by itself with
    // a folder that has no parent.
    EXPECT_EQ(BoxText(), QStringLiteral("デスクトップ"));
    EXPECT_EQ(Back(), (Stack{computer, "P:\\"}));
}

TEST_F(NavigationTest, UpFromAFolderOpensItsParent) {
    Go(QStringLiteral("P:\\A\\SUB"));
    m_dlg->OnNavUp();
    EXPECT_EQ(Current(), "P:\\A");
    // Up records the folder it left and does not take the parent from the history, even though
    // P:\A was never visited.
    EXPECT_EQ(Back(), (Stack{"P:\\A\\SUB", "P:\\"}));
}

TEST_F(NavigationTest, FailingBackPutsItsEntryBack) {
    Go(QStringLiteral("P:\\A"));
    Go(QStringLiteral("P:\\B"));
    // Deletes the folder behind the window's back, so the top history entry still names it but can
    // no longer be opened.
    std::filesystem::remove_all(m_stick.Stick().Path() / "A");
    m_dlg->OnNavBack();
    EXPECT_EQ(Current(), "P:\\B");
    EXPECT_EQ(Back(), (Stack{"P:\\A", "P:\\"}));
    // P:\B was not left, so it must not appear on the forward stack either.
    EXPECT_TRUE(Forward().empty());
}

TEST_F(NavigationTest, FailingForwardPutsItsEntryBack) {
    Go(QStringLiteral("P:\\A"));
    m_dlg->OnNavBack();
    std::filesystem::remove_all(m_stick.Stick().Path() / "A");
    m_dlg->OnNavForward();
    EXPECT_EQ(Current(), "P:\\");
    EXPECT_EQ(Forward(), (Stack{"P:\\A"}));
    EXPECT_TRUE(Back().empty());
}

TEST_F(NavigationTest, EmptyHistoryEntryIsConsumedWithoutNavigating) {
    struct Case {
        bool back;
    };
    for (Case c : {Case{true}, Case{false}}) {
        // Points at the list's head pointer, because pushing an entry replaces the head.
        HistoryNode** stack = c.back ? &m_dlg->m_fileList->m_backStack : &m_dlg->m_fileList->m_forwardStack;
        m_dlg->m_fileList->PushHistory(stack, "");
        QSignalSpy navigated(m_dlg->m_fileList, &CFileListCtrl::Navigated);
        c.back ? m_dlg->OnNavBack() : m_dlg->OnNavForward();
        // An empty path is taken off for good, in contrast to an entry that fails to open, which
        // is put back.
        EXPECT_EQ(*stack, nullptr) << c.back;
        EXPECT_EQ(navigated.size(), 0) << c.back;
        EXPECT_EQ(Current(), "P:\\");
        // The button must be updated even though no navigation took place.
        EXPECT_FALSE(Enabled(c.back ? ID_NAV_BACK : ID_NAV_FORWARD)) << c.back;
    }
}

TEST_F(NavigationTest, EnterInTheAddressBoxRunsGoExactlyOnce) {
    QSignalSpy navigated(m_dlg->m_fileList, &CFileListCtrl::Navigated);
    m_dlg->m_addressBox->setFocus();
    m_dlg->m_addressBox->SetWindowText(QStringLiteral("P:\\A"));
    QTest::keyClick(m_dlg->m_addressBox, Qt::Key_Return);
    // One signal proves that the key press is not handled a second time, for example by a default
    // button.
    EXPECT_EQ(navigated.size(), 1);
    EXPECT_EQ(Current(), "P:\\A");
    EXPECT_EQ(Back(), (Stack{"P:\\"}));
    // Enter in a dialog can also accept and close it, which must not happen here.
    EXPECT_TRUE(m_dlg->isVisible());
    // An editable combo box in Qt adds entered text to its list by default; this one has to stay
    // empty.
    EXPECT_EQ(m_dlg->m_addressBox->count(), 0);
}

} // namespace
