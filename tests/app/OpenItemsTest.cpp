#include "ListWindow.h"
#include "app/CNavToolBar.h"
#include "app/Resources.h"

#include <QSignalSpy>

namespace {

using platform::LaunchStatus;
using Stack = ListWindow::Stack;

/// The window at P:\ with two documents between the folders A and B, and a launcher that records.
class OpenItemsTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_window.Stick().WriteFile("a1.txt", "x");
        m_window.Stick().WriteFile("c.txt", "x");
        // The files are written before this navigation so that the listing holds them. A failure
        // here keeps the test body from running.
        ASSERT_EQ(m_window.List().NavigateTo(""), 0);
    }

    std::string Host(const char* name) const { return (m_window.Stick().Path() / name).string(); }

    ListWindow m_window;
    // Declared before m_installed, which takes it by reference: members are destroyed in reverse
    // order, so the installation ends while the launcher still exists.
    fakes::RecordingLaunchService m_launcher;
    platform::ScopedLaunchService m_installed{m_launcher};
};

TEST_F(OpenItemsTest, DocumentsOpenInListOrderThenTheFirstFolderIsEntered) {
    // Listed in the order A, a1.txt, B, c.txt whatever the order of selecting.
    m_window.Select({"c.txt", "B", "a1.txt", "A"});
    // Four items are selected and 2 comes back, while a lone folder gives 1 in the next test, so
    // the result is not a plain count of the selection.
    EXPECT_EQ(m_window.List().OpenSelectedItem(), 2);
    EXPECT_EQ(m_launcher.OpenedNames(), (std::vector<std::string>{"a1.txt", "c.txt"}));
    EXPECT_EQ(m_launcher.calls[0].hostPath, Host("a1.txt"));
    // An empty appId means no particular program was asked for; a program chosen in the open-with
    // dialog is passed by its id instead.
    EXPECT_EQ(m_launcher.calls[0].appId, "");
    EXPECT_EQ(m_window.Current(), "P:\\A");
    // One entry shows that one folder was entered: going on into B would have left P:\A here as
    // well.
    EXPECT_EQ(m_window.Back(), (Stack{"P:\\"}));
    EXPECT_TRUE(m_window.Dlg().m_navToolBar->GetButton(ID_NAV_BACK)->isEnabled());
    EXPECT_TRUE(m_window.Ui().messages.empty());
}

TEST_F(OpenItemsTest, OpeningAFolderClearsForward) {
    m_window.Go("P:\\B");
    m_window.Key(Qt::Key_Backspace);
    // Checked with ASSERT because the empty Forward stack below would prove nothing if it had
    // never been filled.
    ASSERT_EQ(m_window.Forward(), (Stack{"P:\\B"}));
    m_window.Select({"A"});
    EXPECT_EQ(m_window.List().OpenSelectedItem(), 1);
    EXPECT_EQ(m_window.Current(), "P:\\A");
    EXPECT_EQ(m_window.Back(), (Stack{"P:\\"}));
    EXPECT_TRUE(m_window.Forward().empty());
    EXPECT_FALSE(m_window.Dlg().m_navToolBar->GetButton(ID_NAV_FORWARD)->isEnabled());
}

TEST_F(OpenItemsTest, NothingSelectedOpensNothing) {
    m_window.Select({});
    // Created after the navigation in SetUp, so it counts only what the two ways of opening below
    // cause.
    QSignalSpy navigated(&m_window.List(), &CFileListCtrl::Navigated);
    EXPECT_EQ(m_window.List().OpenSelectedItem(), 0);
    m_window.Key(Qt::Key_Return);
    EXPECT_TRUE(m_launcher.calls.empty());
    EXPECT_EQ(navigated.size(), 0);
    EXPECT_EQ(m_window.Current(), "P:\\");
    EXPECT_TRUE(m_window.Back().empty());
    EXPECT_TRUE(m_window.Forward().empty());
}

TEST_F(OpenItemsTest, AFolderThatCannotBeListedStillLeavesItsBackEntry) {
    m_window.Select({"A"});
    // The folder goes after it was selected, so the list still has its row. Opening it returns 1,
    // the same as for a folder that can be entered.
    std::filesystem::remove_all(m_window.Stick().Path() / "A");
    EXPECT_EQ(m_window.List().OpenSelectedItem(), 1);
    // The window still shows P:\, and Back leads to where it already is.
    EXPECT_EQ(m_window.Current(), "P:\\");
    EXPECT_EQ(m_window.Back(), (Stack{"P:\\"}));
    EXPECT_TRUE(m_window.Forward().empty());
    EXPECT_TRUE(m_window.Dlg().m_navToolBar->GetButton(ID_NAV_BACK)->isEnabled());
}

TEST_F(OpenItemsTest, AFailedLaunchIsReportedAndTheNextDocumentStillOpens) {
    m_launcher.results["a1.txt"] = {LaunchStatus::CannotStart, "it would not start"};
    m_window.Select({"a1.txt", "c.txt"});
    m_window.Key(Qt::Key_Return);
    EXPECT_EQ(m_launcher.OpenedNames(), (std::vector<std::string>{"a1.txt", "c.txt"}));
    ASSERT_EQ(m_window.Ui().messages.size(), 1u);
    EXPECT_EQ(m_window.Ui().messages[0].fileName, "a1.txt");
    EXPECT_EQ(m_window.Ui().messages[0].reason, "it would not start");
    EXPECT_TRUE(m_window.Ui().offers.empty());
}

TEST_F(OpenItemsTest, AVanishedDocumentIsReportedAndTheNextStillOpens) {
    m_window.Select({"a1.txt", "c.txt"});
    std::filesystem::remove(m_window.Stick().Path() / "a1.txt");
    m_window.List().OpenSelectedItem();
    // Unlike a failed launch, which is recorded under its name, a file that is gone never reaches
    // the launcher.
    EXPECT_EQ(m_launcher.OpenedNames(), (std::vector<std::string>{"c.txt"}));
    ASSERT_EQ(m_window.Ui().messages.size(), 1u);
    EXPECT_EQ(m_window.Ui().messages[0].fileName, "a1.txt");
    EXPECT_TRUE(m_window.Ui().offers.empty());
}

TEST_F(OpenItemsTest, ADocumentWithNoProgramOffersTheOpenWithDialog) {
    m_launcher.results["a1.txt"] = {LaunchStatus::NoApplication, {}};
    m_launcher.apps = {{"viewer.desktop", "Viewer", "", true}};
    // Queued before the opening, which takes the answer while it runs. The 0 picks the only entry
    // of apps, viewer.desktop.
    m_window.Ui().choices.push_back(platform::OpenWithChoice{0, true});
    m_window.Select({"a1.txt", "c.txt"});
    m_window.List().OpenSelectedItem();
    ASSERT_EQ(m_window.Ui().offers.size(), 1u);
    EXPECT_EQ(m_window.Ui().offers[0].fileName, "a1.txt");
    // The chosen program opens it, before the next document is opened.
    ASSERT_EQ(m_launcher.calls.size(), 3u);
    // The three calls are a1.txt with no program named, a1.txt again with the chosen one, then
    // c.txt at index 2.
    EXPECT_EQ(m_launcher.calls[1].appId, "viewer.desktop");
    EXPECT_EQ(m_launcher.calls[1].hostPath, Host("a1.txt"));
    EXPECT_EQ(m_launcher.OpenedNames()[2], "c.txt");
    EXPECT_EQ(m_launcher.defaultsSet.size(), 1u);
    EXPECT_TRUE(m_window.Ui().messages.empty());
}

TEST_F(OpenItemsTest, DoubleClickOpensTheItemUnderThePointer) {
    m_window.DoubleClick("c.txt");
    EXPECT_EQ(m_launcher.OpenedNames(), (std::vector<std::string>{"c.txt"}));

    // The folder entered has an item where B was; the click that opened B does not select it.
    for (const char* name : {"B/1.txt", "B/2.txt", "B/3.txt", "B/4.txt"}) {
        // Written before B is opened so that its listing has them. B is the third row of the root
        // (A, a1.txt, B), so four files are enough to put an item in its place.
        m_window.Stick().WriteFile(name, "x");
    }
    m_window.DoubleClick("B");
    EXPECT_EQ(m_window.Current(), "P:\\B");
    EXPECT_EQ(m_window.Back(), (Stack{"P:\\"}));
    // Still the one call for c.txt: entering a folder does not go through the launcher.
    EXPECT_EQ(m_launcher.calls.size(), 1u);
    EXPECT_TRUE(m_window.List().selectionModel()->selectedIndexes().isEmpty());
}

} // namespace
