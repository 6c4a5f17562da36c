/*
 * Checks how the buttons of the navigation and address bars look, what a click on each part of
 * them does, and where they go when the window is too narrow. The fixture shows a real main window
 * over a fake stick and waits for it to be exposed, so that sizes and drawing are settled.
 * Commands are observed through the toolbar's Command signal and menus through the active popup.
 * Drawing is checked by grabbing a button into an image and searching its columns for dark pixels,
 * which ties those tests to positions and brightness limits but not to exact pictures.
 */
#include "FakeStick.h"
#include "app/CMainDlg.h"
#include "app/CNavToolBar.h"
#include "app/Resources.h"
#include "browser/CFileListCtrl.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleOptionToolButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace {

// Rows run from 0 to 14, which is why the bottom left corner is read at (0, 14) below.
constexpr QSize kImage(16, 15);

// Fully transparent pixels are skipped, as their colour is never seen. An image with nothing
// visible therefore counts as grey, so the caller also asks HasOpaquePixel.
bool IsGrey(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) != 0 && (qRed(pixel) != qGreen(pixel) || qGreen(pixel) != qBlue(pixel))) {
                return false;
            }
        }
    }
    return true;
}

bool HasOpaquePixel(const QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) == 255) {
                return true;
            }
        }
    }
    return false;
}

struct ButtonRow {
    int id;
    const char* caption;
    bool textBeside;
    // True when the arrow is a part of its own that opens a list while the rest gives the command.
    // Views opens a menu from its whole face, so its row says false.
    bool splitArrow;
    bool checkable;
};

void PrintTo(const ButtonRow& row, std::ostream* out) {
    *out << row.caption;
}

class ToolBarFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg = std::make_unique<CMainDlg>();
        m_dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

    // The two bars share one range of ids: the navigation bar is asked first, then the address
    // bar, which holds Go. The result is null if neither has the button.
    CNavButton* Button(int id) const {
        CNavButton* button = m_dlg->m_navToolBar->GetButton(id);
        return button ? button : m_dlg->m_addressToolBar->GetButton(id);
    }

    // Declared before the window, so it exists when the window starts and is destroyed after it.
    FakeStick m_stick;
    std::unique_ptr<CMainDlg> m_dlg;
};

class NavToolBarTest : public ToolBarFixture, public ::testing::WithParamInterface<ButtonRow> {};

TEST_P(NavToolBarTest, ButtonShowsItsCaptionImageAndStyle) {
    const ButtonRow& row = GetParam();
    CNavButton* button = Button(row.id);
    // Stops here on a missing button, since every later check dereferences it.
    ASSERT_NE(button, nullptr);
    QString caption = QString::fromUtf8(row.caption);
    EXPECT_EQ(button->text(), caption);
    EXPECT_EQ(button->toolTip(), caption);
    EXPECT_EQ(button->toolButtonStyle(),
              row.textBeside ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    EXPECT_EQ(button->popupMode() == QToolButton::MenuButtonPopup, row.splitArrow);
    EXPECT_EQ(button->defaultAction()->isCheckable(), row.checkable);

    // Grey when idle, in colour under the mouse, transparent where the bitmap has the mask colour.
    QIcon icon = button->icon();
    QImage normal = icon.pixmap(kImage, QIcon::Normal).toImage();
    QImage hot = icon.pixmap(kImage, QIcon::Active).toImage();
    // A smaller image would put the corner pixels read below out of range, so a wrong size ends
    // the test.
    ASSERT_EQ(normal.size(), kImage);
    EXPECT_TRUE(IsGrey(normal));
    // Not being grey already proves that a visible coloured pixel exists, so the hot image needs
    // no separate check for being empty.
    EXPECT_FALSE(IsGrey(hot));
    EXPECT_TRUE(HasOpaquePixel(normal));
    EXPECT_EQ(qAlpha(normal.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(hot.pixel(0, 14)), 0);
}

INSTANTIATE_TEST_SUITE_P(Buttons, NavToolBarTest,
                         ::testing::Values(ButtonRow{ID_NAV_BACK, "戻る", true, true, false},
                                           ButtonRow{ID_NAV_FORWARD, "進む", false, true, false},
                                           ButtonRow{ID_NAV_UP, "上へ", false, false, false},
                                           ButtonRow{ID_VIEW_FOLDERS, "フォルダ", false, false, true},
                                           ButtonRow{ID_VIEW_MODE, "表示", false, false, false},
                                           ButtonRow{ID_NAV_GO, "移動", true, false, false}));

using NavToolBarClickTest = ToolBarFixture;

/// Clicks a button at a point and returns the menu that the click opened (closed again), or nullptr.
QWidget* PopupOfClick(QWidget* button, QPoint at) {
    // The timer is queued before the click because an opened menu can run its own event loop
    // inside mouseClick. The timer fires in that loop, notes the popup and closes it, which lets
    // the click return.
    QWidget* opened = nullptr;
    QTimer::singleShot(0, [&opened] {
        opened = QApplication::activePopupWidget();
        if (opened != nullptr) {
            opened->close();
        }
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, at);
    return opened;
}

TEST_F(NavToolBarClickTest, DropDownArrowsOpenTheirListsAndGiveNoCommand) {
    // Nothing has been visited yet, so both buttons start disabled and would ignore the clicks.
    m_dlg->m_navToolBar->SetButtonEnabled(ID_NAV_BACK, true);
    m_dlg->m_navToolBar->SetButtonEnabled(ID_NAV_FORWARD, true);
    QSignalSpy commands(m_dlg->m_navToolBar, &CNavToolBar::Command);
    for (int id : {ID_NAV_BACK, ID_NAV_FORWARD}) {
        CNavButton* button = Button(id);
        // Three pixels from the right edge lies in the arrow part; the later click at x = 4 lies
        // in the image part.
        QWidget* popup = PopupOfClick(button, QPoint(button->width() - 3, button->height() / 2));
        EXPECT_EQ(popup, m_dlg->GetHistoryMenu(id == ID_NAV_BACK)) << id;
        EXPECT_EQ(commands.size(), 0) << id;
    }
    // The image part of the same button still gives its command.
    QTest::mouseClick(Button(ID_NAV_BACK), Qt::LeftButton, {}, QPoint(4, Button(ID_NAV_BACK)->height() / 2));
    // A total of one also shows that neither arrow click sent a late command.
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0][0].toInt(), ID_NAV_BACK);
}

TEST_F(NavToolBarClickTest, FoldersTogglesItsLookAndViewsOpensItsMenu) {
    std::string before = m_dlg->m_fileList->GetCurrentPath();
    CNavButton* folders = Button(ID_VIEW_FOLDERS);
    QTest::mouseClick(folders, Qt::LeftButton);
    EXPECT_TRUE(folders->isChecked());
    EXPECT_EQ(PopupOfClick(Button(ID_VIEW_MODE), QPoint(4, Button(ID_VIEW_MODE)->height() / 2)),
              m_dlg->GetViewMenu());
    QTest::mouseClick(folders, Qt::LeftButton);
    EXPECT_FALSE(folders->isChecked());
    EXPECT_EQ(m_dlg->m_fileList->GetCurrentPath(), before);
    // A null back stack together with the unchanged path shows that neither button navigated.
    EXPECT_EQ(m_dlg->m_fileList->m_backStack, nullptr);
}

TEST_F(NavToolBarClickTest, ViewsDrawsItsArrowBesideTheImage) {
    // Views and Folders both show an image only; Views has room for its arrow on the right as well.
    CNavButton* views = Button(ID_VIEW_MODE);
    CNavButton* folders = Button(ID_VIEW_FOLDERS);
    EXPECT_GE(views->sizeHint().width(), folders->sizeHint().width() + 8);
    const QImage shot = views->grab().toImage();
    bool arrowBesideImage = false;
    // Only the last ten columns are searched: in a button 40 pixels wide these are 30 to 39, to
    // the right of the image.
    for (int x = shot.width() - 10; x < shot.width(); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            arrowBesideImage = arrowBesideImage || qGray(shot.pixel(x, y)) < 96;
        }
    }
    EXPECT_TRUE(arrowBesideImage);
}

/// Columns of an image that hold a pixel darker than the button's face, within [from, to).
std::vector<int> InkColumns(const QImage& shot, int from, int to) {
    std::vector<int> columns;
    // Both ends are clamped to the image, so a range outside it gives an empty result instead of
    // an invalid read.
    for (int x = std::max(0, from); x < std::min(to, shot.width()); ++x) {
        for (int y = 0; y < shot.height(); ++y) {
            if (qGray(shot.pixel(x, y)) < 128) {
                columns.push_back(x);
                // One dark pixel is enough, so each column is listed once and in rising order;
                // front() is the leftmost and back() the rightmost.
                break;
            }
        }
    }
    return columns;
}

TEST_F(NavToolBarClickTest, BackCaptionIsFollowedByItsArrowWithoutEmptyRoom) {
    CNavButton* back = Button(ID_NAV_BACK);
    m_dlg->m_navToolBar->SetButtonEnabled(ID_NAV_BACK, true);
    // The style alone knows where the arrow part begins, so the option describes a button with a
    // split menu and the style is asked for that rectangle.
    QStyleOptionToolButton option;
    option.initFrom(back);
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    option.rect = back->rect();
    const QRect arrowRoom =
        back->style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, back);
    const QImage shot = back->grab().toImage();
    // The range excludes its end, so the first arrow column is counted for the arrow and not for
    // the caption.
    std::vector<int> caption = InkColumns(shot, 0, arrowRoom.left());
    std::vector<int> arrow = InkColumns(shot, arrowRoom.left(), shot.width());
    ASSERT_FALSE(caption.empty());
    ASSERT_FALSE(arrow.empty());
    // As much room as between the image and the caption, not the width of two spaces more.
    EXPECT_LE(arrow.front() - caption.back() - 1, 6);
    // With the caption's last dark column at 50 and the arrow's first at 55, the gap is 55 - 50 -
    // 1 = 4 empty columns, inside the allowed 2 to 6.
    EXPECT_GE(arrow.front() - caption.back() - 1, 2);
}

TEST(LoadButtonImagesTest, FailsForAMissingBitmap) {
    // No fixture is used here, and Qt needs an application object before any widget is built.
    TestApplication();
    CNavToolBar toolBar(nullptr);
    EXPECT_EQ(toolBar.LoadButtonImages(IDB_NAV_NORMAL, IDB_NAV_HOT), 0);
    // Zero is accepted as the second bitmap and still succeeds, while an unknown id in either
    // place gives -1.
    EXPECT_EQ(toolBar.LoadButtonImages(IDB_GO_NORMAL, 0), 0);
    EXPECT_EQ(toolBar.LoadButtonImages(999, IDB_NAV_HOT), -1);
    EXPECT_EQ(toolBar.LoadButtonImages(IDB_NAV_NORMAL, 999), -1);
}

} // namespace

namespace {

using ToolBarOverflowTest = ToolBarFixture;

/// The toolbar's » button, shown when some of its buttons do not fit.
QToolButton* Overflow(QToolBar* toolBar) {
    // Qt gives its overflow button this internal object name; the search returns null if the
    // toolbar has no such child.
    return toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
}

TEST_F(ToolBarOverflowTest, ButtonsThatDoNotFitAreListedBehindTheOverflowButton) {
    m_dlg->m_navToolBar->SetButtonEnabled(ID_NAV_UP, true);
    QSignalSpy commands(m_dlg->m_navToolBar, &CNavToolBar::Command);
    for (int width : {90, 130, 170}) {
        m_dlg->resize(width, 300);
        // Lets the layout react to the new width before any button's visibility is read.
        QApplication::processEvents();
        QToolButton* overflow = Overflow(m_dlg->m_navToolBar);
        ASSERT_NE(overflow, nullptr) << width;
        ASSERT_TRUE(overflow->isVisible()) << width;
        ASSERT_NE(overflow->menu(), nullptr) << width;
        QList<QAction*> listed = overflow->menu()->actions();
        int hidden = 0;
        for (int id : {ID_NAV_BACK, ID_NAV_FORWARD, ID_NAV_UP, ID_VIEW_FOLDERS, ID_VIEW_MODE}) {
            CNavButtonAction* action = m_dlg->m_navToolBar->GetButtonAction(id);
            bool shown = m_dlg->m_navToolBar->GetButton(id)->isVisible();
            // The two values must differ: a button is either visible on the bar or listed in the
            // menu, never both and never neither.
            EXPECT_NE(shown, listed.contains(action)) << width << " " << id;
            hidden += shown ? 0 : 1;
        }
        // Without a hidden button the loop above would say nothing about the overflow menu.
        EXPECT_GT(hidden, 0) << width;
        // An entry of the overflow menu gives the same command as the button.
        commands.clear();
        // Triggers the action that bar and menu share, so the check holds whether or not the
        // button fits at this width.
        m_dlg->m_navToolBar->GetButtonAction(ID_VIEW_MODE)->trigger();
        ASSERT_EQ(commands.size(), 1);
        EXPECT_EQ(commands[0][0].toInt(), ID_VIEW_MODE);
    }
}

} // namespace
