/*
 * Triggers the entries of the Views menu and checks what the file list makes of them: its mode and
 * flow, its delegate, the header of the details view and the order of the rows. Entries are found
 * by their text, and the rows are read from the list's model, so the order compared is the one on
 * show. The chosen view and the sort order are state of the window that lasts across navigations
 * and clicks; the steps within a test therefore build on one another.
 */
#include "ListWindow.h"
#include "app/CMainDlg.h"
#include "app/CNavToolBar.h"
#include "app/Resources.h"
#include "browser/CFileListCtrl.h"
#include "browser/ItemDetails.h"
#include "browser/SmallIconDelegate.h"
#include "browser/ViewModes.h"
#include "platform/CodePage.h"
#include "tests/fakes/Mp4Builder.h"

#include <QActionGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

// The Views button's menu and what each of its entries makes of the list.

namespace {

namespace fs = std::filesystem;

// A fresh window for each test, starting in the large icon view, with helpers that act through the
// menu and the header instead of setting the list's state directly.
class ViewMenuTest : public ::testing::Test {
protected:
    QMenu* Menu() { return m_window.Dlg().GetViewMenu(); }
    QAction* Entry(const QString& text) {
        for (QAction* action : Menu()->actions()) {
            if (action->text() == text) {
                return action;
            }
        }
        // The fatal checks of the test library need a function without a result, so a missing
        // entry is noted here and null returned; the caller has to check for that.
        ADD_FAILURE() << text.toStdString();
        return nullptr;
    }
    // The check for null ends this helper and not the test, which goes on in the view it had.
    void Choose(const char* text) {
        QAction* entry = Entry(QString::fromUtf8(text));
        ASSERT_NE(entry, nullptr);
        entry->trigger();
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (int row = 0; row < m_window.List().Model()->rowCount(); ++row) {
            texts.push_back(m_window.List().Model()->index(row).data().toString().toStdString());
        }
        return texts;
    }
    /// A click on a column of the details view's header, as the user gives it.
    void ClickHeader(DetailsColumn column) {
        QHeaderView* header = m_window.List().DetailsHeader();
        // The values of the column enum serve as section numbers of the header, so both have to
        // keep the same order.
        const int section = static_cast<int>(column);
        // Clicks the middle of the section, since a press near its edge would take hold of the
        // border for resizing. A section at 200 that is 80 wide is clicked at 240.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    // Null while the list uses another delegate, so it is asked for after the details view was
    // chosen.
    SmallIconDelegate* Delegate() { return qobject_cast<SmallIconDelegate*>(m_window.List().itemDelegate()); }
    QString Column(const std::string& text, DetailsColumn column) {
        // Takes the text from the delegate for one column, as the model's own text for the row is
        // just the name.
        return Delegate()->ColumnText(m_window.RowOf(text), column);
    }

    ListWindow m_window;
};

TEST_F(ViewMenuTest, MenuHasTheFourViewsAsRadioEntriesWithLargeIconsChecked) {
    QStringList texts;
    for (QAction* action : Menu()->actions()) {
        texts << action->text();
        EXPECT_TRUE(action->isCheckable());
        EXPECT_TRUE(action->isEnabled());
        ASSERT_NE(action->actionGroup(), nullptr);
        EXPECT_TRUE(action->actionGroup()->isExclusive());
        // Checked exactly when it is the large icons' entry, which covers both that this one is on
        // and that the others are off.
        EXPECT_EQ(action->isChecked(), action->text() == QStringLiteral("大きいアイコン(&N)"));
    }
    EXPECT_EQ(texts, (QStringList{"縮小版(&H)", "大きいアイコン(&N)", "一覧(&L)", "詳細(&D)"}));
    EXPECT_EQ(m_window.List().GetViewMode(), FileView::LargeIcons);
    Choose("詳細(&D)");
    EXPECT_TRUE(Entry(QStringLiteral("詳細(&D)"))->isChecked());
    EXPECT_FALSE(Entry(QStringLiteral("大きいアイコン(&N)"))->isChecked());
}

TEST_F(ViewMenuTest, ViewsButtonOpensTheMenuWherePressed) {
    CNavButton* views = m_window.Dlg().m_navToolBar->GetButton(ID_VIEW_MODE);
    ASSERT_NE(views, nullptr);
    EXPECT_EQ(views->popupMode(), QToolButton::InstantPopup);
    bool opened = false;
    // The click opens the menu in an event loop of its own and doesn't return until the menu
    // closes. The timer, set beforehand, fires inside that loop, notes whether the menu is up and
    // closes it; without it the test would hang.
    QTimer::singleShot(0, [&] {
        opened = QApplication::activePopupWidget() == Menu();
        Menu()->close();
    });
    // Close to the left edge: the button has no separate arrow part that alone would open the
    // menu.
    QTest::mouseClick(views, Qt::LeftButton, {}, QPoint(4, views->height() / 2));
    EXPECT_TRUE(opened);
}

TEST_F(ViewMenuTest, EachEntrySetsItsViewAndLargeIconsComeBackAsMade) {
    CFileListCtrl& list = m_window.List();
    // The state of the large icon view before the first change. The delegate is compared by
    // address later, so the very same object has to come back.
    QAbstractItemDelegate* iconDelegate = list.itemDelegate();
    const QSize grid = list.gridSize();
    const QSize icons = list.iconSize();
    const int itemTop = list.visualRect(list.Model()->index(0)).top();

    Choose("一覧(&L)");
    EXPECT_EQ(list.GetViewMode(), FileView::List);
    EXPECT_EQ(list.viewMode(), QListView::ListMode);
    EXPECT_EQ(list.flow(), QListView::TopToBottom);
    EXPECT_TRUE(list.isWrapping()); // columns, scrolled sideways
    EXPECT_EQ(list.iconSize(), QSize(16, 16));
    ASSERT_NE(list.DetailsHeader(), nullptr);
    // The header is already there in this view, just not shown.
    EXPECT_FALSE(list.DetailsHeader()->isVisible());

    Choose("詳細(&D)");
    EXPECT_EQ(list.GetViewMode(), FileView::Details);
    EXPECT_EQ(list.viewMode(), QListView::ListMode);
    EXPECT_FALSE(list.isWrapping()); // one item a row
    QHeaderView* header = list.DetailsHeader();
    ASSERT_TRUE(header->isVisible());
    QStringList titles;
    for (int section = 0; section < header->count(); ++section) {
        titles << header->model()->headerData(section, Qt::Horizontal).toString();
    }
    EXPECT_EQ(titles, (QStringList{"名前", "サイズ", "種類", "更新日時"}));
    // The rows begin below the header, and are as wide as its columns together.
    EXPECT_GE(list.viewport()->geometry().top(), header->geometry().bottom());
    EXPECT_GE(list.visualRect(list.Model()->index(0)).width(), header->length());

    Choose("大きいアイコン(&N)");
    EXPECT_EQ(list.GetViewMode(), FileView::LargeIcons);
    EXPECT_EQ(list.viewMode(), QListView::IconMode);
    EXPECT_EQ(list.itemDelegate(), iconDelegate);
    EXPECT_EQ(list.gridSize(), grid);
    EXPECT_EQ(list.iconSize(), icons);
    EXPECT_TRUE(list.isWrapping());
    EXPECT_FALSE(header->isVisible());
    // The room kept for the header has to be given back: otherwise the icons would come back laid
    // out differently from before.
    EXPECT_EQ(list.visualRect(list.Model()->index(0)).top(), itemTop);
}

TEST_F(ViewMenuTest, TheViewHoldsAcrossNavigations) {
    Choose("詳細(&D)");
    m_window.Go("P:\\A");
    EXPECT_EQ(m_window.List().GetViewMode(), FileView::Details);
    EXPECT_TRUE(m_window.List().DetailsHeader()->isVisible());
}

TEST_F(ViewMenuTest, HeaderClicksSortIgnoringCaseAndAgainTurnRound) {
    const fakes::TempDir& stick = m_window.Stick();
    // The sizes ascend in another order than the names: Apple 10, banana 1025, c 2000, b 3000. A
    // sort by the wrong column would therefore show.
    stick.WriteFile("A/b.txt", std::string(3000, 'x'));
    stick.WriteFile("A/Apple.txt", std::string(10, 'x'));
    stick.WriteFile("A/c.DAT", std::string(2000, 'x'));
    stick.WriteFile("A/banana.txt", std::string(1025, 'x'));
    // About 400 days back, so the times are clearly set by the test. From here c.DAT is the
    // oldest, banana.txt an hour younger and the others two hours.
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(stick.Path() / "A/c.DAT", old);
    fs::last_write_time(stick.Path() / "A/banana.txt", old + std::chrono::hours(1));
    // The rest share one time, whatever second the fixture made the folder in: their order is by name.
    for (const char* name : {"A/Apple.txt", "A/b.txt", "A/SUB"}) {
        fs::last_write_time(stick.Path() / name, old + std::chrono::hours(2));
    }
    m_window.Go("P:\\A");
    Choose("詳細(&D)");
    using Texts = std::vector<std::string>;
    // As listed: by name ascending, case ignored, folders among the files.
    EXPECT_EQ(Shown(), (Texts{"Apple.txt", "b.txt", "banana.txt", "c.DAT", "SUB"}));

    // One click with the rows and the arrow expected after it.
    struct Click {
        DetailsColumn column;
        Texts expected;
        Qt::SortOrder indicator;
    };
    // The steps depend on their order. The list starts by name ascending, so the first click on
    // Name already turns it round; a click on another column starts ascending. By size the folder
    // comes first, as it has none. By type the three .txt files are equal and fall back to their
    // names, as do the three items of the same time.
    const std::vector<Click> clicks = {
        {DetailsColumn::Name, {"SUB", "c.DAT", "banana.txt", "b.txt", "Apple.txt"}, Qt::DescendingOrder},
        {DetailsColumn::Name, {"Apple.txt", "b.txt", "banana.txt", "c.DAT", "SUB"}, Qt::AscendingOrder},
        {DetailsColumn::Size, {"SUB", "Apple.txt", "banana.txt", "c.DAT", "b.txt"}, Qt::AscendingOrder},
        {DetailsColumn::Size, {"b.txt", "c.DAT", "banana.txt", "Apple.txt", "SUB"}, Qt::DescendingOrder},
        {DetailsColumn::Type, {"c.DAT", "Apple.txt", "b.txt", "banana.txt", "SUB"}, Qt::AscendingOrder},
        {DetailsColumn::Modified, {"c.DAT", "banana.txt", "Apple.txt", "b.txt", "SUB"}, Qt::AscendingOrder},
    };
    for (const Click& click : clicks) {
        ClickHeader(click.column);
        // The column's number is printed on failure, since the enum has no text of its own.
        EXPECT_EQ(Shown(), click.expected) << static_cast<int>(click.column);
        EXPECT_EQ(m_window.List().DetailsHeader()->sortIndicatorSection(), static_cast<int>(click.column));
        EXPECT_EQ(m_window.List().DetailsHeader()->sortIndicatorOrder(), click.indicator);
    }
}

TEST_F(ViewMenuTest, SelectionStaysWithItsItemsWhenSortedAndNewItemsTakeTheirPlace) {
    const fakes::TempDir& stick = m_window.Stick();
    stick.WriteFile("A/a.txt", "1");
    stick.WriteFile("A/z.txt", "1");
    m_window.Go("P:\\A");
    Choose("詳細(&D)");
    m_window.Select({"a.txt"});
    ClickHeader(DetailsColumn::Name); // descending
    // Sorting moves a.txt from the first row to the last. The selection has to move with the item,
    // not stay at the row number.
    const QModelIndexList selected = m_window.List().selectionModel()->selectedIndexes();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0].data().toString(), QStringLiteral("a.txt"));
    EXPECT_EQ(m_window.List().currentIndex().data().toString(), QStringLiteral("a.txt"));
    // A listing made afterwards comes in the order chosen.
    stick.WriteFile("A/m.txt", "1");
    // Lists the same folder again, which is how the new file gets into the list.
    ASSERT_EQ(m_window.List().NavigateTo(""), 0);
    // The order chosen by the click still holds: descending by name with case ignored, so the
    // folder SUB stands between z and m.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"z.txt", "SUB", "m.txt", "a.txt"}));
}

TEST_F(ViewMenuTest, DetailsShowAVideoByItsTitleWithItsSizeTypeAndTime) {
    // The expected size and time are taken from this file itself, so the test doesn't depend on
    // how large the built video is.
    const fs::path video =
        fakes::WriteTitledMp4(m_window.Stick().Path() / "MP_ROOT/100MNV01/M4V00001.MP4", u"Fireworks");
    m_window.Stick().WriteFile("MP_ROOT/100MNV01/M4V00001.THM", "thumbnail");
    m_window.Go("P:\\MP_ROOT\\100MNV01");
    Choose("詳細(&D)");
    // One row for two files: the THM belongs to the video and isn't listed.
    ASSERT_EQ(Shown(), std::vector<std::string>{"Fireworks.MP4"});
    ASSERT_NE(Delegate(), nullptr);
    EXPECT_EQ(Column("Fireworks.MP4", DetailsColumn::Name), QStringLiteral("Fireworks.MP4"));
    EXPECT_EQ(Column("Fireworks.MP4", DetailsColumn::Size),
              QString::fromStdString(FormatItemSize(fs::file_size(video))));
    EXPECT_EQ(Column("Fireworks.MP4", DetailsColumn::Type), QStringLiteral("MP4 ファイル"));
    // The time column is compared through the same formatting function, given the file's whole
    // seconds.
    struct stat facts {};
    ASSERT_EQ(::stat(video.c_str(), &facts), 0);
    EXPECT_EQ(Column("Fireworks.MP4", DetailsColumn::Modified),
              QString::fromStdString(FormatItemTime(facts.st_mtim.tv_sec)));
    // A folder shows no size; a drive its type.
    m_window.Go("P:\\MP_ROOT");
    // The details view holds across the navigation, so the delegate still answers for the new
    // folder.
    EXPECT_EQ(Column("100MNV01", DetailsColumn::Size), QString());
    EXPECT_EQ(Column("100MNV01", DetailsColumn::Type), QStringLiteral("ファイル フォルダ"));
}

} // namespace

namespace {

TEST_F(ViewMenuTest, RenameInDetailsEditsTheNameBesideItsIcon) {
    m_window.Stick().WriteFile("A/old.txt", "x");
    m_window.Go("P:\\A");
    Choose("詳細(&D)");
    m_window.Select({"old.txt"});
    ASSERT_TRUE(m_window.List().BeginRename());
    // Looked up after the rename began, as the editor sits on the index of the item being renamed.
    const QModelIndex index = m_window.List().Model()->index(m_window.RowOf("old.txt"));
    auto* editor = qobject_cast<QLineEdit*>(m_window.List().indexWidget(index));
    ASSERT_NE(editor, nullptr);
    // A file that is no video is edited with its extension, whereas a video's title is offered
    // without it.
    EXPECT_EQ(editor->text(), QStringLiteral("old.txt"));
    const QRect item = m_window.List().visualRect(index);
    const int nameWidth = m_window.List().DetailsHeader()->sectionSize(static_cast<int>(DetailsColumn::Name));
    // An item's rectangle spans the whole row here, so the editor is held to the name column: it
    // begins past the 16 pixels of the icon and ends at the column's edge. With an item at 0 and a
    // column of 200, it lies between 17 and 200.
    EXPECT_GT(editor->geometry().left(), item.left() + 16);
    EXPECT_LE(editor->geometry().right(), item.left() + nameWidth);
    editor->setText(QStringLiteral("new.txt"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Two waits, for two steps: the file gets its new name on disk, and the list takes it up.
    QTRY_VERIFY(fs::exists(m_window.Stick().Path() / "A/new.txt"));
    QTRY_VERIFY(m_window.RowOf("new.txt") >= 0);
}

} // namespace
