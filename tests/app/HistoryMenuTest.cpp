/*
 * Checks the menus behind the Back and Forward arrows against the plain buttons. The parameterized
 * tests set up a place and two history stacks, take a number of single steps, set the same state
 * up again and choose the matching menu entry; both ways must end in the same place with the same
 * stacks. The other tests cover the texts of the entries and which part of the button opens the
 * list. The menus are filled on aboutToShow, so the tests emit that signal to read them without
 * opening a popup.
 */
#include "ListWindow.h"
#include "app/CAddressComboBoxEx.h"
#include "app/CMainDlg.h"
#include "app/CNavToolBar.h"
#include "app/Resources.h"
#include "browser/CFileListCtrl.h"
#include "browser/HistorySteps.h"
#include "platform/CodePage.h"

#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

// The lists behind the Back and Forward arrows: what they show, and that choosing an entry leaves
// the window exactly where as many single steps would.

namespace {

using Stack = std::vector<std::string>;

// Entries are given nearest first but pushed from the last to the first, so the first ends on top.
// For {kA, kRoot}, kRoot is pushed, then kA, and one step back leads to kA.
void SetStack(HistoryNode** stack, const Stack& entries) {
    ClearHistory(stack);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        PushHistory(stack, *entry);
    }
}

struct Where {
    std::string current;
    Stack back;
    Stack forward;
    bool operator==(const Where&) const = default;
};

// GoogleTest finds this overload by the argument's type and uses it when two places differ. The
// quotes make an empty entry visible as ''.
void PrintTo(const Where& where, std::ostream* out) {
    auto print = [out](const Stack& stack) {
        *out << "[";
        for (const std::string& entry : stack) {
            *out << "'" << entry << "' ";
        }
        *out << "]";
    };
    *out << "at '" << where.current << "' back ";
    print(where.back);
    *out << " forward ";
    print(where.forward);
}

struct StepCase {
    const char* name;
    bool back;
    std::string current;
    Stack backStack;
    Stack forwardStack;
    // Counts from 1, the nearest entry, and may not exceed the nine entries a menu lists.
    int steps;
};

void PrintTo(const StepCase& c, std::ostream* out) {
    *out << c.name;
}

const std::string kRoot = "P:\\";
const std::string kA = "P:\\A";
const std::string kSub = "P:\\A\\SUB";
const std::string kB = "P:\\B";
const std::string kPsp = "P:\\PSP";
const std::string kGone = "P:\\GONE"; // never made: a place that went away since it was left

class HistoryStepsTest : public ::testing::TestWithParam<StepCase> {
protected:
    void Start(const StepCase& c) {
        ASSERT_EQ(m_window.List().NavigateTo(c.current), 0);
        // SetStack clears before it fills, so whatever the run of single steps left behind is gone
        // and the second run starts from the same state.
        SetStack(&m_window.List().m_backStack, c.backStack);
        SetStack(&m_window.List().m_forwardStack, c.forwardStack);
        // The stacks were written behind the window's back, so the buttons have to be brought in
        // line by hand.
        m_window.Dlg().UpdateNavButtons();
    }
    Where Now() { return {m_window.Current(), m_window.Back(), m_window.Forward()}; }

    ListWindow m_window;
};

TEST_P(HistoryStepsTest, EntryLeavesTheStacksAsThatManySingleSteps) {
    const StepCase& c = GetParam();
    Start(c);
    for (int step = 0; step < c.steps; ++step) {
        c.back ? m_window.Dlg().OnNavBack() : m_window.Dlg().OnNavForward();
    }
    // This result is the expected value. The cases spell out no outcome of their own, so a case
    // with a missing place or an empty entry is held to whatever the single steps do.
    const Where single = Now();

    Start(c);
    QMenu* menu = m_window.Dlg().GetHistoryMenu(c.back);
    emit menu->aboutToShow();
    // Guards the index below: with too few entries the test stops here instead of reading past the
    // end.
    ASSERT_GE(menu->actions().size(), c.steps);
    // Entry n is at index n - 1. BackTwo has {kA, kRoot} and 2 steps, so it triggers actions()[1],
    // the entry for kRoot.
    menu->actions()[c.steps - 1]->trigger();
    EXPECT_EQ(Now(), single);
    EXPECT_EQ(m_window.Dlg().m_addressBox->GetWindowText(), LocationToQString(single.current));
    EXPECT_EQ(m_window.Dlg().m_navToolBar->GetButton(ID_NAV_BACK)->isEnabled(), !single.back.empty());
    EXPECT_EQ(m_window.Dlg().m_navToolBar->GetButton(ID_NAV_FORWARD)->isEnabled(), !single.forward.empty());
}

// BackNine uses a stack of ten: its ninth entry, kA, is the last one the menu can offer, and kB
// stays below it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryStepsTest,
    ::testing::Values(
        StepCase{"BackOne", true, kSub, {kA, kRoot}, {}, 1},
        StepCase{"BackTwo", true, kSub, {kA, kRoot}, {kB}, 2},
        StepCase{"BackToTheBottom", true, kPsp, {kSub, kA, kRoot}, {kB}, 3},
        StepCase{"BackPartWay", true, kPsp, {kSub, kA, kRoot, kB}, {}, 2},
        StepCase{"BackOverAnEmptyEntry", true, kB, {kA, "", kRoot}, {}, 3},
        StepCase{"BackOntoAnEmptyEntry", true, kB, {kA, ""}, {kPsp}, 2},
        StepCase{"BackStopsWhereAPlaceIsGone", true, kB, {kA, kGone, kRoot}, {}, 3},
        StepCase{"BackToAPlaceGone", true, kB, {kGone, kA}, {kPsp}, 2},
        StepCase{"BackNine", true, kB, {kA, kSub, kRoot, kPsp, kA, kSub, kRoot, kPsp, kA, kB}, {}, 9},
        StepCase{"ForwardOne", false, kRoot, {}, {kA, kSub}, 1},
        StepCase{"ForwardTwo", false, kRoot, {kB}, {kA, kSub, kPsp}, 2},
        StepCase{"ForwardOverAnEmptyEntry", false, kRoot, {}, {"", kA, kSub}, 3},
        StepCase{"ForwardStopsWhereAPlaceIsGone", false, kRoot, {kB}, {kA, kGone, kSub}, 3},
        StepCase{"ForwardWithEveryPlaceGone", false, kRoot, {}, {kGone, kGone}, 2}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

class HistoryMenuTest : public ::testing::Test {
protected:
    // Emits aboutToShow on every call, so the texts come from the stacks as they are now and not
    // from an earlier filling.
    QStringList Texts(bool back) {
        QMenu* menu = m_window.Dlg().GetHistoryMenu(back);
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* action : menu->actions()) {
            texts << action->text();
        }
        return texts;
    }

    ListWindow m_window;
};

TEST_F(HistoryMenuTest, ListsTheNineNearestEntriesByTheirNames) {
    m_window.Stick().MakeDir("A&B");
    // Eleven entries go in and nine come out: the last two, kA and kB, are cut off. Repeated
    // places are not merged, and kGone is listed although its folder does not exist.
    SetStack(&m_window.List().m_backStack,
             {kSub, "P:\\A&B", kRoot, "", kGone, "マイ コンピュータ", kA, kB, kPsp, kA, kB});
    SetStack(&m_window.List().m_forwardStack, {kB});
    const QString drive = LocationToQString(platform::Ansi("リムーバブル ディスク (P:)"));
    // The ampersand is doubled because Qt takes a single one in an action's text as the mark of a
    // shortcut key. A drive's root shows the drive's label, and an empty entry a placeholder.
    EXPECT_EQ(Texts(true), (QStringList{"SUB", "A&&B", drive, "(名前なし)", "GONE", "マイ コンピュータ", "A",
                                        "B", "PSP"}));
    EXPECT_EQ(Texts(false), QStringList{"B"});
    // The stacks change between two openings: the list follows.
    ClearHistory(&m_window.List().m_forwardStack);
    EXPECT_TRUE(Texts(false).isEmpty());
}

TEST_F(HistoryMenuTest, ArrowsOpenTheirListsAndTheImagesStillStepOnce) {
    m_window.Go("P:\\A");
    m_window.Go("P:\\A\\SUB");
    CNavButton* back = m_window.Dlg().m_navToolBar->GetButton(ID_NAV_BACK);
    ASSERT_NE(back, nullptr);
    // The arrow opens the list, which is then closed with Esc.
    QTimer::singleShot(0, [] {
        // This runs from the event loop while the list is open, so it has to be queued before the
        // click that opens it.
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto* menu = qobject_cast<QMenu*>(popup);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->actions().size(), 2);
        menu->close();
    });
    // Three pixels from the right edge hits the arrow; the later click, four pixels from the left,
    // hits the image. Closing the list without a choice must leave the window where it is.
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(back->width() - 3, back->height() / 2));
    EXPECT_EQ(m_window.Current(), "P:\\A\\SUB");
    QTest::mouseClick(back, Qt::LeftButton, {}, QPoint(4, back->height() / 2));
    EXPECT_EQ(m_window.Current(), "P:\\A");
}

} // namespace
