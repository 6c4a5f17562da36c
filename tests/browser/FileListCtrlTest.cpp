/*
 * Drives the real list control over the temporary memory stick and checks what it shows,
 * announces, looks up and frees. Each test first puts files on the stick, then navigates and reads
 * the result back through the Qt model or the control's own members. Rows start without an icon,
 * and the icon tests follow when that changes: as a row is drawn, or ahead of time for the first
 * rows. The allocator test swaps in a counting allocator before the control exists, so that every
 * list it makes is counted.
 */
#include "browser/CFileListCtrl.h"
#include "platform/qt/SystemImageList.h"
#include "tests/browser/BrowserWorld.h"
#include "tests/fakes/Mp4Builder.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

// The list widget over a memory stick in a temporary folder, headless.
namespace {

using browsertest::BrowserWorld;
using browsertest::CountingMalloc;
using platform::Ansi;

class FileListCtrlTest : public BrowserWorld {
protected:
    // Asks for the display text only. The decoration role is left alone, so calling this does not
    // cause icon lookups and the icon tests can use it beforehand.
    std::vector<std::string> Shown(const CFileListCtrl& list) const {
        std::vector<std::string> texts;
        for (int row = 0; row < list.Model()->rowCount(); ++row) {
            texts.push_back(list.Model()->index(row).data().toString().toStdString());
        }
        return texts;
    }
};

TEST_F(FileListCtrlTest, ConstructionFillsTheSpecialFolderTable) {
    CFileListCtrl list;
    EXPECT_EQ(list.m_currentIdList, nullptr);
    EXPECT_EQ(list.GetCurrentPath(), "");
    const SpecialFolderEntry* rows = list.m_specialFolders;
    ASSERT_NE(rows[0].idList, nullptr);
    EXPECT_EQ(GetIdListSize(rows[0].idList), 2u); // the desktop: the empty list
    // A folder that is missing or switched off keeps its row and its name and has only a null
    // list, so row numbers stay fixed whatever the home contains.
    const struct {
        int row;
        const char* name;
        bool present;
    } cases[] = {
        {1, "プログラム", false}, // no applications folder in this home
        {2, "コントロール パネル", false}, {3, "プリンタ", false},
        {4, "お気に入り", false},          {5, "ごみ箱", true},
        {6, "マイ ドキュメント", true},    {7, "マイ ミュージック", true},
        {8, "マイ ビデオ", false}, // switched off
        {9, "マイ コンピュータ", true},    {10, "マイ ネットワーク", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rows[c.row].name, Ansi(c.name));
        EXPECT_EQ(rows[c.row].idList != nullptr, c.present) << c.name;
    }
    // The row after the last folder has an empty name.
    EXPECT_EQ(rows[11].name, "");
    EXPECT_EQ(list.GetLocationName(rows[9].idList), Ansi("マイ コンピュータ"));
    EXPECT_EQ(list.GetLocationName(rows[0].idList), Ansi("デスクトップ"));
}

TEST_F(FileListCtrlTest, NavigationShowsTheItemsAndAnnouncesTheCanonicalLocation) {
    m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    fakes::WriteTitledMp4(m_stick / "MP_ROOT/100MNV01/M4V00001.MP4", u"花火");
    // The thumbnail shares its base name with the movie, so it gets no row of its own and the list
    // below has a single entry.
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "jpeg");
    CFileListCtrl list;
    QSignalSpy navigated(&list, &CFileListCtrl::Navigated);

    // Typed in lower case on purpose: the path reported and announced afterwards has the case
    // found on disk.
    ASSERT_EQ(list.NavigateTo("p:\\mp_root\\100mnv01"), 0);
    EXPECT_EQ(list.GetCurrentPath(), "P:\\MP_ROOT\\100MNV01");
    // The row shows the title stored inside the movie plus the file's extension, while the parsing
    // name checked below keeps the real file name.
    EXPECT_EQ(Shown(list), std::vector<std::string>{"花火.MP4"});
    ASSERT_EQ(navigated.count(), 1);
    EXPECT_EQ(navigated.at(0).at(0).toString(), QStringLiteral("P:\\MP_ROOT\\100MNV01"));
    EXPECT_EQ(list.ItemData(0)->parsingName, "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4");
    EXPECT_FALSE(list.Model()->index(0).data(Qt::DecorationRole).isNull());

    // Up: the parent list is the current one without its last item.
    LPITEMIDLIST parent = CopyParentIdList(list.m_malloc, list.m_currentIdList);
    EXPECT_EQ(list.GetLocationName(parent), "P:\\MP_ROOT");
    // The copy came from the control's allocator and belongs to the caller, so it is given back to
    // the same allocator.
    list.m_malloc->Free(parent);
}

// Icons are looked up as rows are drawn, each by the type of its item, against the location shown.
TEST_F(FileListCtrlTest, IconsAreLookedUpWhenRowsAreDrawn) {
    m_temp.MakeDir("stick/folder");
    fakes::WriteTitledMp4(m_stick / "M4V00001.MP4", u"花火");
    m_temp.WriteFile("stick/clip.mp4", "not a movie");
    m_temp.WriteFile("stick/notes.txt", "x");
    CFileListCtrl list;
    ASSERT_EQ(list.NavigateTo("P:\\"), 0);
    ASSERT_EQ(Shown(list), (std::vector<std::string>{"clip.mp4", "folder", "notes.txt", "花火.MP4"}));
    // Navigating and reading the texts must leave all four images untouched; otherwise the next
    // loop could not show that drawing causes the lookup.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(list.Model()->Row(row)->image, kIconNotLookedUp) << row;
    }
    std::vector<int> icons;
    for (int row = 0; row < 4; ++row) {
        // Asking for the decoration is what a view does when it paints a row. It fills in the
        // row's image index, which is read straight afterwards.
        EXPECT_FALSE(list.Model()->index(row).data(Qt::DecorationRole).isNull()) << row;
        icons.push_back(list.Model()->Row(row)->image);
    }
    auto& images = platform::SystemImageList::Instance();
    EXPECT_EQ(icons[0], images.IconIndex(platform::IconKind::File, "clip.mp4"));
    EXPECT_EQ(icons[1], images.IconIndex(platform::IconKind::Folder, "folder"));
    EXPECT_EQ(icons[2], images.IconIndex(platform::IconKind::File, "notes.txt"));
    EXPECT_EQ(icons[3], icons[0]); // a video by its name, whatever its title
    EXPECT_NE(icons[2], icons[0]);
}

// Icons looked up ahead: exactly the first rows asked for, however many the list has.
TEST_F(FileListCtrlTest, IconsOfTheFirstRowsCanBeLookedUpAhead) {
    for (const std::string name : {"a.txt", "b.mp4", "c", "d.txt", "e.png"}) {
        m_temp.WriteFile("stick/" + name, "");
    }
    CFileListCtrl list;
    // With five rows, -1 and 0 look up nothing, 2 covers rows 0 and 1, 5 covers them all, and 9
    // runs past the end and must stop at the last row.
    for (const int count : {-1, 0, 2, 5, 9}) {
        ASSERT_EQ(list.NavigateTo("P:\\"), 0);
        list.Model()->LookUpIcons(count);
        for (int row = 0; row < 5; ++row) {
            EXPECT_EQ(list.Model()->Row(row)->image != kIconNotLookedUp, row < count) << count << " " << row;
        }
    }
}

// The rows looked up as the window opens are the rows it then shows, and not the whole folder.
TEST_F(FileListCtrlTest, IconsLookedUpOnShowAreThoseOfTheRowsInView) {
    // Starting at 1000 gives all 300 names the same length, from 1000.txt to 1299.txt, and makes
    // far more rows than the small window can hold.
    for (int i = 0; i < 300; ++i) {
        m_temp.WriteFile("stick/" + std::to_string(1000 + i) + ".txt", "");
    }
    CFileListCtrl list;
    list.resize(330, 250);
    list.show();
    ASSERT_EQ(list.NavigateTo("P:\\"), 0);
    list.LookUpIconsOnShow();
    // Recorded before the layout below is forced, so that icons looked up by any later drawing
    // cannot be mistaken for those looked up ahead.
    std::vector<bool> lookedUp;
    for (int row = 0; row < list.Model()->rowCount(); ++row) {
        lookedUp.push_back(list.Model()->Row(row)->image != kIconNotLookedUp);
    }
    // Carries out the layout now, because the rectangles read below are meaningful only once the
    // items have been placed.
    list.doItemsLayout();
    int inView = 0;
    for (int row = 0; row < list.Model()->rowCount(); ++row) {
        const bool shown = list.visualRect(list.Model()->index(row)).intersects(list.viewport()->rect());
        inView += shown ? 1 : 0;
        // Reads as "shown implies looked up": a row out of view passes either way, and the bound
        // at the end limits how many of those were looked up.
        EXPECT_TRUE(!shown || lookedUp[static_cast<size_t>(row)]) << row;
    }
    // Guards against an empty view, in which the check on each row would pass without testing
    // anything.
    EXPECT_GT(inView, 4);
    // A line of cells beyond the view at most.
    const int columns = list.viewport()->width() / list.gridSize().width();
    // With 12 rows in view and 3 columns, for example, up to 15 lookups are accepted.
    EXPECT_LE(std::count(lookedUp.begin(), lookedUp.end(), true), inView + columns);
}

TEST_F(FileListCtrlTest, AFailedNavigationChangesNothing) {
    m_temp.WriteFile("stick/keep.txt", "");
    CFileListCtrl list;
    ASSERT_EQ(list.NavigateTo("P:\\"), 0);
    // Both the pointer and a copy of its bytes are kept: the first shows that the list was not
    // replaced, the second that it was not altered in place.
    const LPITEMIDLIST before = list.m_currentIdList;
    const std::string beforeBytes(reinterpret_cast<const char*>(before), GetIdListSize(before));
    QSignalSpy navigated(&list, &CFileListCtrl::Navigated);

    // Three ways to fail: a folder that does not exist, a drive that was never added, and a
    // special folder whose table row has no list.
    for (const std::string& location :
         {std::string("P:\\nowhere"), std::string("Z:\\"), Ansi("コントロール パネル")}) {
        EXPECT_EQ(list.NavigateTo(location), -1) << location;
    }
    EXPECT_EQ(navigated.count(), 0);
    EXPECT_EQ(list.GetCurrentPath(), "P:\\");
    EXPECT_EQ(list.m_currentIdList, before);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(before), GetIdListSize(before)), beforeBytes);
    EXPECT_EQ(Shown(list), std::vector<std::string>{"keep.txt"});
}

TEST_F(FileListCtrlTest, EmptyLocationRelistsAndFailsWithoutAName) {
    CFileListCtrl list;
    EXPECT_EQ(list.NavigateTo(""), -1); // nothing listed yet: no name to list again
    ASSERT_EQ(list.NavigateTo("P:\\"), 0);
    // Written after the first listing, so it can appear only if the empty location really reads
    // the folder again.
    m_temp.WriteFile("stick/arrived.txt", "");
    ASSERT_EQ(list.NavigateTo(""), 0);
    EXPECT_EQ(Shown(list), std::vector<std::string>{"arrived.txt"});
}

TEST_F(FileListCtrlTest, DesktopHasTheEmptyListAsItsLocation) {
    CFileListCtrl list;
    ASSERT_EQ(list.NavigateTo(Ansi("デスクトップ")), 0);
    ASSERT_NE(list.m_currentIdList, nullptr);
    // Two bytes are just the terminator. The desktop is therefore a list without items, which
    // differs from the null pointer of a control that has not navigated yet.
    EXPECT_EQ(GetIdListSize(list.m_currentIdList), 2u);
    EXPECT_EQ(list.GetCurrentPath(), Ansi("デスクトップ"));
}

TEST_F(FileListCtrlTest, EveryListAndRecordIsFreedExactlyOnce) {
    m_temp.MakeDir("stick/folder");
    m_temp.WriteFile("stick/a.txt", "");
    m_temp.WriteFile("stick/b.THM", "");
    CountingMalloc counting;
    // Has to be in place before the control is constructed, and the inner scope destroys the
    // control before it is removed, so blocks are allocated and freed through the same allocator.
    platform::ScopedMalloc useCounting(counting);
    {
        CFileListCtrl list;
        // The special folder table holds its lists for as long as the control lives, so the later
        // counts are measured from this baseline.
        const size_t tableLists = counting.Live();
        ASSERT_EQ(list.NavigateTo("P:\\"), 0);
        // The rows are folder, a.txt and b.THM. With no movie of the same base name beside it, the
        // thumbnail is listed like any other file.
        ASSERT_EQ(list.Model()->rowCount(), 3);
        // Three records' lists and the location's list.
        EXPECT_EQ(counting.Live(), tableLists + 4);
        ASSERT_EQ(list.NavigateTo("P:\\folder"), 0);
        EXPECT_EQ(counting.Live(), tableLists + 1); // the empty folder: only its own list
        ASSERT_EQ(list.NavigateTo(Ansi("マイ コンピュータ")), 0);
        // A failed navigation must free whatever it had allocated by then, or the final count
        // would not reach zero.
        EXPECT_EQ(list.NavigateTo("P:\\gone"), -1);
        // The history entry and the copied list are left for the destructor. The control takes
        // over the list passed to SetCurrentIdList, so the test must not free it.
        list.PushHistory(&list.m_backStack, "P:\\");
        list.SetCurrentIdList(list.CopyIdList(list.m_specialFolders[0].idList));
    }
    EXPECT_EQ(counting.Live(), 0u);
    EXPECT_EQ(counting.badFrees, 0);
}

TEST_F(FileListCtrlTest, ConvertsBetweenLocationsAndScreenText) {
    EXPECT_EQ(LocationToQString(Ansi("マイ コンピュータ")), QStringLiteral("マイ コンピュータ"));
    EXPECT_EQ(LocationFromQString(QStringLiteral("P:\\日本")), "P:\\" + Ansi("日本"));
    // From here on locations are in Shift-JIS, which has no code for the emoji, so the conversion
    // reports failure instead of substituting a character.
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    EXPECT_EQ(LocationFromQString(QString::fromUtf8("P:\\\xF0\x9F\x98\x80")), std::nullopt);
    EXPECT_EQ(LocationToQString(Ansi("日本")), QStringLiteral("日本"));
}

} // namespace
