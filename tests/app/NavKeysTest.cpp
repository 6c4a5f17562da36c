/*
 * Plays keyboard and mouse input into a main window and checks that it navigates exactly as the
 * matching toolbar command does. Each row of the table runs twice from the same history built by
 * MakeHistory: once through its input in an activated window, once by calling the command in a
 * second window. HistoryOf takes a snapshot of each result, so the comparison happens after both
 * windows are gone. The edge tests at the end cover presses that lead nowhere, a plain Left press,
 * typing an address and opening the properties dialog.
 */
#include "ListWindow.h"
#include "app/CAddressComboBoxEx.h"
#include "app/CPropertiesDlg.h"

#include <QStatusBar>
#include <functional>

namespace {

using Stack = ListWindow::Stack;

// Both stacks list the next place to visit first, so back {"P:\\A", "P:\\"} means that Back goes
// to P:\A and a second Back to P:\.
struct History {
    std::string current;
    Stack back;
    Stack forward;
    bool operator==(const History&) const = default;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it must stay in the namespace of its
// type.
void PrintTo(const History& history, std::ostream* out) {
    *out << history.current << " back " << testing::PrintToString(history.back) << " forward "
         << testing::PrintToString(history.forward);
}

History HistoryOf(ListWindow& window) {
    return {window.Current(), window.Back(), window.Forward()};
}

// At P:\A with P:\ behind and P:\A\SUB ahead: every command has somewhere to go.
void MakeHistory(ListWindow& window) {
    // Starting at P:\, the two moves give back {P:\A, P:\}; OnNavBack then takes P:\A off and puts
    // P:\A\SUB on the forward stack.
    window.Go("P:\\A");
    window.Go("P:\\A\\SUB");
    window.Dlg().OnNavBack();
    // ASSERT macros leave the function with a plain return, so a helper that uses them must return
    // void.
    ASSERT_EQ(HistoryOf(window), (History{"P:\\A", {"P:\\"}, {"P:\\A\\SUB"}}));
}

// Waits in the event loop until the window system reports the window as active, since keyboard
// focus takes effect only in an active window.
void Activate(ListWindow& window) {
    window.Dlg().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window.Dlg()));
}

void KeyOn(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    widget->setFocus();
    QTest::keyClick(widget, key, modifiers);
}

// Item views receive their mouse events on the viewport, so clicks have to be sent there and not
// to the list itself.
QWidget* ListViewport(ListWindow& window) {
    return window.List().viewport();
}
QWidget* AddressEdit(ListWindow& window) {
    return window.Dlg().m_addressBox->GetEditCtrl();
}
QWidget* StatusBar(ListWindow& window) {
    return window.Dlg().m_statusBar;
}

struct NavCase {
    const char* name;
    // Key and Button return lambdas with captures, which a plain function pointer could not hold.
    std::function<void(ListWindow&)> input;
    void (CMainDlg::*command)();
    History expected;
};

void PrintTo(const NavCase& row, std::ostream* out) {
    *out << row.name;
}

// From P:\A, Back puts P:\A in front of the waiting P:\A\SUB and leaves nothing behind.
const History kBack{"P:\\", {}, {"P:\\A", "P:\\A\\SUB"}};
const History kForward{"P:\\A\\SUB", {"P:\\A", "P:\\"}, {}};
// Up ends in the same folder as Back but counts as a new move: it records P:\A and empties the
// forward stack. Only the stacks tell the two apart.
const History kUp{"P:\\", {"P:\\A", "P:\\"}, {}};

// The widget is passed as a function because the rows are built before their windows exist; it is
// looked up when the input is played.
std::function<void(ListWindow&)> Key(QWidget* (*where)(ListWindow&), Qt::Key key,
                                     Qt::KeyboardModifiers modifiers) {
    return [=](ListWindow& window) { KeyOn(where(window), key, modifiers); };
}

std::function<void(ListWindow&)> Button(QWidget* (*where)(ListWindow&), Qt::MouseButton button) {
    return
        [=](ListWindow& window) { QTest::mouseClick(where(window), button, Qt::NoModifier, QPoint(5, 5)); };
}

class NavKeysTest : public ::testing::TestWithParam<NavCase> {};

TEST_P(NavKeysTest, KeysAndButtonsDoWhatTheToolbarCommandsDo) {
    const NavCase& row = GetParam();
    History byInput;
    {
        // The inner scope destroys this window before the second one is built, so neither run can
        // affect the other.
        ListWindow window;
        MakeHistory(window);
        Activate(window);
        row.input(window);
        byInput = HistoryOf(window);
        // The address box has to follow the move as well, which the History snapshot does not
        // cover.
        EXPECT_EQ(window.Dlg().m_addressBox->GetWindowText().toStdString(), byInput.current);
    }
    History byCommand;
    {
        ListWindow window;
        // No activation is needed here, as the command is called directly and depends on no key or
        // focus.
        MakeHistory(window);
        (window.Dlg().*row.command)();
        byCommand = HistoryOf(window);
    }
    EXPECT_EQ(byInput, byCommand);
    // Comparing with the fixed result as well catches an error that input and command share.
    EXPECT_EQ(byInput, row.expected);
}

// The last argument names each test after its row, so row names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Window, NavKeysTest,
    ::testing::Values(
        NavCase{"AltLeftInTheList", Key(ListViewport, Qt::Key_Left, Qt::AltModifier), &CMainDlg::OnNavBack,
                kBack},
        NavCase{"AltRightInTheList", Key(ListViewport, Qt::Key_Right, Qt::AltModifier),
                &CMainDlg::OnNavForward, kForward},
        NavCase{"AltUpInTheList", Key(ListViewport, Qt::Key_Up, Qt::AltModifier), &CMainDlg::OnNavUp, kUp},
        NavCase{"AltLeftInTheAddressBox", Key(AddressEdit, Qt::Key_Left, Qt::AltModifier),
                &CMainDlg::OnNavBack, kBack},
        NavCase{"AltRightInTheAddressBox", Key(AddressEdit, Qt::Key_Right, Qt::AltModifier),
                &CMainDlg::OnNavForward, kForward},
        NavCase{"AltUpInTheAddressBox", Key(AddressEdit, Qt::Key_Up, Qt::AltModifier), &CMainDlg::OnNavUp,
                kUp},
        NavCase{"BackKey", Key(ListViewport, Qt::Key_Back, Qt::NoModifier), &CMainDlg::OnNavBack, kBack},
        NavCase{"ForwardKey", Key(ListViewport, Qt::Key_Forward, Qt::NoModifier), &CMainDlg::OnNavForward,
                kForward},
        NavCase{"BackButtonOnTheList", Button(ListViewport, Qt::BackButton), &CMainDlg::OnNavBack, kBack},
        NavCase{"ForwardButtonOnTheList", Button(ListViewport, Qt::ForwardButton), &CMainDlg::OnNavForward,
                kForward},
        NavCase{"BackButtonOnTheAddressBox", Button(AddressEdit, Qt::BackButton), &CMainDlg::OnNavBack,
                kBack},
        NavCase{"ForwardButtonOnTheStatusBar", Button(StatusBar, Qt::ForwardButton), &CMainDlg::OnNavForward,
                kForward}),
    [](const ::testing::TestParamInfo<NavCase>& info) { return std::string(info.param.name); });

TEST(NavKeysEdgeTest, KeysWithNowhereToGoChangeNothing) {
    ListWindow window;
    Activate(window);
    const History start = HistoryOf(window);
    KeyOn(ListViewport(window), Qt::Key_Left, Qt::AltModifier);
    KeyOn(ListViewport(window), Qt::Key_Right, Qt::AltModifier);
    QTest::mouseClick(ListViewport(window), Qt::BackButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(HistoryOf(window), start);
    // Alt+Up climbs to the computer folder, then to the desktop, where there is no way up.
    for (const char* expected : {"マイ コンピュータ", "デスクトップ", "デスクトップ"}) {
        // Three presses make two moves. The third finds no parent and must not record the desktop,
        // so Back ends with two entries.
        KeyOn(ListViewport(window), Qt::Key_Up, Qt::AltModifier);
        EXPECT_EQ(window.Current(), expected);
    }
    EXPECT_EQ(window.Back(), (Stack{"マイ コンピュータ", "P:\\"}));
}

TEST(NavKeysEdgeTest, ALeftPressWithoutAltStillMovesInTheList) {
    ListWindow window;
    Activate(window);
    window.Select({"B"});
    // B is selected first so that the press has a neighbour to move to; the row must change to A
    // while the folder stays P:\.
    KeyOn(ListViewport(window), Qt::Key_Left, Qt::NoModifier);
    EXPECT_EQ(window.Current(), "P:\\");
    EXPECT_EQ(window.List().currentIndex().row(), window.RowOf("A"));
}

TEST(NavKeysEdgeTest, CtrlLAndF4SelectTheAddressForTyping) {
    ListWindow window;
    Activate(window);
    auto* edit = window.Dlg().m_addressBox->GetEditCtrl();
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_L), QKeySequence(Qt::Key_F4)}) {
        window.List().setFocus();
        // Clears any earlier selection, so that the one checked below can only come from the
        // shortcut.
        edit->deselect();
        QTest::keySequence(&window.List(), keys);
        EXPECT_TRUE(edit->hasFocus()) << keys.toString().toStdString();
        EXPECT_EQ(edit->selectedText(), QStringLiteral("P:\\")) << keys.toString().toStdString();
        // Typing replaces the location, and Enter goes there.
        QTest::keyClicks(edit, QStringLiteral("P:\\B"));
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(window.Current(), "P:\\B");
        window.Dlg().OnNavBack();
    }
}

TEST(NavKeysEdgeTest, AltEnterShowsThePropertiesOfTheSelection) {
    ListWindow window;
    Activate(window);
    window.Select({"A"});
    KeyOn(ListViewport(window), Qt::Key_Return, Qt::AltModifier);
    // The folder is not opened.
    EXPECT_EQ(window.Current(), "P:\\");
    // The key press has returned while the dialog is still open, so it can be looked up as a child
    // of the main window.
    auto* dialog = window.Dlg().findChild<CPropertiesDlg*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->Name(), QStringLiteral("A"));
    EXPECT_EQ(dialog->Value(QStringLiteral("type")), QStringLiteral("ファイル フォルダー"));
    // Keeps the event loop running until the dialog reports that it is finished, or fails after a
    // timeout; it is closed only after that.
    QTRY_VERIFY(dialog->IsFinished());
    dialog->close();
}

} // namespace
