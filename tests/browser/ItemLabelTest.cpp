/*
 * Checks the icon view's labels at two levels. The first test calls the wrapping function directly
 * with and without a line limit; the second shows a real list in a window and looks for highlight
 * pixels under the cell, moving the focus between the list and a line edit.
 */
#include "browser/CFileListCtrl.h"
#include "browser/IconItemDelegate.h"
#include "tests/browser/BrowserWorld.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// The labels of the large-icon view: two lines in the cell, the focused item's label whole.
namespace {

using browsertest::BrowserWorld;

const QString kLongName = QStringLiteral("A very long folder name that goes on and on past two lines");

TEST(WrapItemText, CutsAfterTheLastLineAllowedOrKeepsEveryLine) {
    const QFont font = QApplication::font();
    // Measured from the font in use, so the wrapping does not hang on one font's pixel sizes.
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("folder name")) + 4;
    const struct {
        QString text;
        int maxLines;
        bool whole; // every word of the text shown
        bool elided;
    } cases[] = {
        {QStringLiteral("short"), 2, true, false},
        {QStringLiteral("short"), 0, true, false},
        {kLongName, 2, false, true},
        {kLongName, 0, true, false},
    };
    for (const auto& c : cases) {
        const QStringList lines = WrapItemText(c.text, font, width, c.maxLines);
        const std::string label = c.text.toStdString() + " / " + std::to_string(c.maxLines);
        // A limit of 0 means no limit, so there is no line count to check.
        if (c.maxLines > 0) {
            EXPECT_LE(lines.size(), c.maxLines) << label;
        }
        // Lines break at spaces and drop them, so joining with one space restores the text only if
        // nothing was cut.
        EXPECT_EQ(lines.join(QLatin1Char(' ')) == c.text, c.whole) << label;
        EXPECT_EQ(lines.last().endsWith(QChar(0x2026)), c.elided) << label;
    }
}

class ExpandedLabelTest : public BrowserWorld {
protected:
    // Does the highlight of a selected label reach below the cell of the item in the first row?
    static bool HighlightBelowCell(CFileListCtrl& list) {
        const QRect cell = list.visualRect(list.Model()->index(0));
        const QImage shot = list.viewport()->grab().toImage();
        const QRgb highlight = list.palette().color(QPalette::Active, QPalette::Highlight).rgb();
        // QRect::bottom() is the last row inside the cell: with top 0 and height 80 it is 79, and
        // the scan starts at 80.
        for (int y = cell.bottom() + 1; y < shot.height(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                if (shot.pixel(x, y) == highlight) {
                    return true;
                }
            }
        }
        return false;
    }
};

TEST_F(ExpandedLabelTest, FocusedItemShowsItsWholeLabelOnlyWhileTheListHasFocus) {
    // The only item, so no other cell's highlight can lie below it.
    m_temp.MakeDir("stick/" + kLongName.toStdString());
    QWidget window;
    auto* other = new QLineEdit(&window);
    auto* list = new CFileListCtrl(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(other);
    layout->addWidget(list);
    window.resize(400, 400);
    window.show();
    QApplication::setActiveWindow(&window);
    // A widget gets the keyboard focus only in an active window, so the focus checks below depend
    // on this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    ASSERT_EQ(list->NavigateTo("P:\\"), 0);
    ASSERT_EQ(list->Model()->rowCount(), 1);

    list->setFocus();
    list->setCurrentIndex(list->Model()->index(0));
    ASSERT_TRUE(list->hasFocus());
    EXPECT_TRUE(HighlightBelowCell(*list));

    // Without the focus the label is cut to its cell again, though the item stays selected.
    other->setFocus();
    ASSERT_FALSE(list->hasFocus());
    // Still selected, so a missing highlight below the cell means a shorter label, not a lost
    // selection.
    ASSERT_TRUE(list->selectionModel()->isSelected(list->Model()->index(0)));
    EXPECT_FALSE(HighlightBelowCell(*list));
}

} // namespace
