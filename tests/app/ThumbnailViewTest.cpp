/*
 * Checks the thumbnail view by what it leaves behind: pixels grabbed from the viewport, files in
 * the cache folder and the number of pictures held in memory. A test writes its files on the
 * stick, navigates there, picks the view by its menu text and waits in Settle before it reads a
 * pixel or a cache file, because pictures arrive later than the change of view. The cache is a
 * temporary folder set through XDG_CACHE_HOME, which has to happen before the window is made.
 */
#include "ListWindow.h"
#include "browser/CFileListCtrl.h"
#include "browser/IconItemDelegate.h"
#include "browser/ThumbnailCache.h"
#include "browser/ThumbnailDelegate.h"
#include "browser/ThumbnailPictures.h"
#include "browser/ViewModes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/Pictures.h"
#include "tests/fakes/ScopedEnv.h"

#include <QImage>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <vector>

// The thumbnail view in the window: which picture each item shows, that pictures are made for the
// items in sight only, kept in the user's cache and never on the stick.

namespace {

namespace fs = std::filesystem;

using fakes::IsNear;

void SavePicture(const fs::path& path, QSize size, Qt::GlobalColor color, const char* format) {
    fakes::Save(fakes::Filled(size, color), path, format);
}

/// Every entry below a folder with its size and time of last change, the folders' own included.
std::map<std::string, std::pair<uintmax_t, int64_t>> Snapshot(const fs::path& folder) {
    // Keyed by path, so a file that is added or removed shows as a differing key when two of these
    // maps are compared, and a rewritten one as a differing value.
    std::map<std::string, std::pair<uintmax_t, int64_t>> entries;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        struct stat facts {};
        EXPECT_EQ(::lstat(entry.path().c_str(), &facts), 0);
        // Folders count as size 0, since a file size is defined for regular files. The time is in
        // nanoseconds, so a rewrite within the same second at the same size can still show.
        entries[entry.path().string()] = {entry.is_regular_file() ? entry.file_size() : 0,
                                          facts.st_mtim.tv_sec * 1000000000 + facts.st_mtim.tv_nsec};
    }
    return entries;
}

class ThumbnailViewTest : public ::testing::Test {
protected:
    ThumbnailViewTest() : m_cacheHome("XDG_CACHE_HOME", m_cache.Path().string()) {
        // Room for a few lines of pictures.
        m_window.Dlg().resize(900, 700);
    }

    CFileListCtrl& List() { return m_window.List(); }
    // Picks a view as the user would, by triggering the entry with exactly this text, the mnemonic
    // in brackets included. A failure in here ends this helper but not the test that called it.
    void ChooseView(const char* text) {
        for (QAction* action : m_window.Dlg().GetViewMenu()->actions()) {
            if (action->text() == QString::fromUtf8(text)) {
                ASSERT_TRUE(action->isEnabled());
                action->trigger();
                return;
            }
        }
        FAIL() << text;
    }
    ThumbnailPictures* Pictures() { return List().findChild<ThumbnailPictures*>(); }
    /// Waits until every picture in sight has come and been drawn.
    void Settle() {
        // The object that makes the pictures is looked up among the list's children, so the
        // thumbnail view has to be chosen before this is called.
        ASSERT_NE(Pictures(), nullptr);
        QTRY_VERIFY_WITH_TIMEOUT(Pictures()->IsSettled(), 20000);
        // Settled means that the pictures have come; the repaint they ask for may still be queued,
        // and is let through here.
        QApplication::processEvents();
    }
    /// The colour in the middle of the place of an item's picture, as the view paints it now.
    QColor PictureColour(const std::string& text) {
        // An unknown text gives row -1, which is noted as a failure without stopping the test. The
        // item also has to be in sight, as the grab holds the viewport's visible part.
        const int row = m_window.RowOf(text);
        EXPECT_GE(row, 0) << text;
        const QRect cell = List().visualRect(List().Model()->index(row));
        const QImage shown = List().viewport()->grab().toImage();
        const int box = ThumbnailPixels(ThumbnailSize::Normal);
        // Samples the middle of the picture's box, which starts 2 pixels below the cell's top.
        // With a box of 128 the point lies 66 pixels down. A 4:3 picture fills 96 of those 128
        // rows, and row 64 falls within it whether it is drawn at the top, in the middle or at the
        // bottom.
        return shown.pixelColor(cell.left() + cell.width() / 2, cell.top() + 2 + box / 2);
    }
    fs::path Kept(const fs::path& source) const {
        return ThumbnailPath((m_cache.Path() / "thumbnails").string(), ThumbnailSize::Normal,
                             ThumbnailUri(source.string()));
    }
    size_t KeptCount() const {
        const fs::path normal = m_cache.Path() / "thumbnails/normal";
        // The folder is missing until a first picture is kept, and listing a missing folder would
        // fail, so that case counts as 0.
        return fs::exists(normal) ? fakes::SortedNames(normal).size() : 0;
    }
    std::vector<std::string> Shown() {
        std::vector<std::string> texts;
        for (int row = 0; row < List().Model()->rowCount(); ++row) {
            texts.push_back(List().Model()->index(row).data().toString().toStdString());
        }
        return texts;
    }

    // Members are made in this order and destroyed in reverse: the folder exists before the
    // variable names it, the variable is set before the window is built, and the window is gone
    // before its cache folder.
    fakes::TempDir m_cache;
    fakes::ScopedEnv m_cacheHome;
    ListWindow m_window;
};

// Three cases side by side: a video with a THM beside it, a video without one, and an image that
// serves as its own picture. The note and the folder have nothing to picture.
TEST_F(ThumbnailViewTest, VideoShowsItsThumbnailAnImageItsPictureOthersTheirIcons) {
    const fs::path stick = m_window.Stick().Path();
    fakes::WriteTitledMp4(stick / "A/M4V00001.MP4", u"Fireworks");
    SavePicture(stick / "A/M4V00001.THM", {160, 120}, Qt::red, "JPEG");
    fakes::WriteTitledMp4(stick / "A/M4V00002.MP4", u"Lonely");
    SavePicture(stick / "A/photo.png", {400, 300}, Qt::blue, "PNG");
    m_window.Stick().WriteFile("A/note.txt", "text");
    m_window.Go("P:\\A");
    ChooseView("縮小版(&H)");
    EXPECT_EQ(List().GetViewMode(), FileView::Thumbnails);
    Settle();
    // The colours are read with nothing selected, so a selection highlight can't alter them.
    List().clearSelection();
    // Videos by their titles, the thumbnail still hidden.
    EXPECT_EQ(Shown(),
              (std::vector<std::string>{"Fireworks.MP4", "Lonely.MP4", "note.txt", "photo.png", "SUB"}));
    // Compared loosely because JPEG is lossy: plain red need not come back as exactly the same
    // value.
    EXPECT_TRUE(IsNear(PictureColour("Fireworks.MP4"), Qt::red))
        << PictureColour("Fireworks.MP4").name().toStdString();
    EXPECT_TRUE(IsNear(PictureColour("photo.png"), Qt::blue))
        << PictureColour("photo.png").name().toStdString();
    for (const char* text : {"Lonely.MP4", "note.txt", "SUB"}) {
        const QColor colour = PictureColour(text);
        EXPECT_FALSE(IsNear(colour, Qt::red) || IsNear(colour, Qt::blue))
            << text << " " << colour.name().toStdString();
    }
    // Kept where other programs look for them: the thumbnail by its own name, the image by its.
    EXPECT_TRUE(fs::exists(Kept(stick / "A/M4V00001.THM")));
    EXPECT_TRUE(fs::exists(Kept(stick / "A/photo.png")));
    // Two files and no more: items shown by their icons leave nothing in this folder.
    EXPECT_EQ(KeptCount(), 2u);
}

TEST_F(ThumbnailViewTest, NothingIsWrittenOnTheStick) {
    const fs::path stick = m_window.Stick().Path();
    for (int i = 1; i <= 30; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "MP_ROOT/100MNV01/M4V%05d", i);
        // The letter goes round after 26: clip 1 is "Clip B", clip 26 "Clip A", and clips 27 to 30
        // repeat the titles of 1 to 4. The file names stay distinct.
        fakes::WriteTitledMp4(stick / (std::string(name) + ".MP4"),
                              u"Clip " + std::u16string(1, u'A' + i % 26));
        SavePicture(stick / (std::string(name) + ".THM"), {160, 120}, Qt::red, "JPEG");
    }
    SavePicture(stick / "MP_ROOT/100MNV01/broken.png", {10, 10}, Qt::blue, "PNG");
    // Twenty bytes hold the PNG signature and the start of the first chunk, cut off within the
    // image's dimensions.
    fs::resize_file(stick / "MP_ROOT/100MNV01/broken.png", 20); // fails, and is noted as failing
    // Taken once the test's own writing is done, so a difference later comes from the window.
    const auto before = Snapshot(stick);
    m_window.Go("P:\\MP_ROOT\\100MNV01");
    ChooseView("縮小版(&H)");
    Settle();
    List().verticalScrollBar()->setValue(List().verticalScrollBar()->maximum());
    Settle();
    // These two checks show that pictures were really made and a failure really noted; without
    // them an idle view would pass as well.
    EXPECT_GT(KeptCount(), 0u);
    EXPECT_TRUE(fs::exists(m_cache.Path() / "thumbnails/fail"));
    EXPECT_EQ(Snapshot(stick), before);
}

TEST_F(ThumbnailViewTest, PictureKeptFromBeforeTheVideoChangedIsMadeAgain) {
    const fs::path stick = m_window.Stick().Path();
    fakes::WriteTitledMp4(stick / "A/M4V00001.MP4", u"Fireworks");
    const fs::path thm = stick / "A/M4V00001.THM";
    SavePicture(thm, {160, 120}, Qt::red, "JPEG");
    // The time that counts is that of the THM, the file the picture is made from, not that of the
    // MP4.
    struct stat facts {};
    ASSERT_EQ(::stat(thm.c_str(), &facts), 0);
    // What the cache holds from an earlier thumbnail of that name: green, and a minute older.
    QImage old(128, 96, QImage::Format_RGB32);
    old.fill(Qt::green);
    old.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(ThumbnailUri(thm.string())));
    old.setText(QStringLiteral("Thumb::MTime"), QString::number(facts.st_mtim.tv_sec - 60));
    // The window has not made a picture yet, so the cache's folders have to be made by hand.
    fs::create_directories(Kept(thm).parent_path());
    ASSERT_TRUE(old.save(QString::fromStdString(Kept(thm).string()), "PNG"));

    m_window.Go("P:\\A");
    ChooseView("縮小版(&H)");
    Settle();
    List().clearSelection();
    EXPECT_TRUE(IsNear(PictureColour("Fireworks.MP4"), Qt::red));
    const QImage kept(QString::fromStdString(Kept(thm).string()), "PNG");
    EXPECT_EQ(kept.text(QStringLiteral("Thumb::MTime")).toLongLong(), facts.st_mtim.tv_sec);
    // The stale file was replaced, not just passed over. 160x120 fitted into 128 gives 128x96, the
    // middle of which is (64, 48).
    EXPECT_TRUE(IsNear(kept.pixelColor(64, 48), Qt::red));
}

TEST_F(ThumbnailViewTest, OnlyItemsInSightArePicturedAndFewAreHeld) {
    constexpr int kVideos = 400;
    const fs::path stick = m_window.Stick().Path();
    // One JPEG and one video are built once and their bytes written 400 times, which spares 400
    // encodings. The model file is removed again.
    SavePicture(stick / "M4V00000.THM", {160, 120}, Qt::red, "JPEG");
    const std::string jpeg = fakes::ReadBytes(stick / "M4V00000.THM");
    fs::remove(stick / "M4V00000.THM");
    const std::string video = fakes::BuildPspMp4(u"Clip");
    for (int i = 1; i <= kVideos; ++i) {
        char name[32];
        std::snprintf(name, sizeof(name), "MP_ROOT/100MNV01/M4V%05d", i);
        m_window.Stick().WriteFile(std::string(name) + ".MP4", video);
        m_window.Stick().WriteFile(std::string(name) + ".THM", jpeg);
    }
    m_window.Go("P:\\MP_ROOT\\100MNV01");
    ChooseView("縮小版(&H)");
    Settle();
    const size_t firstScreen = Pictures()->RowsInSight().size();
    ASSERT_GT(firstScreen, 0u);
    // Fewer than 100 of 400 items in sight means that the first and the last screen share none, so
    // their counts can be added below. With 30 in sight at each end, 30 files are kept first and
    // 60 after the jump.
    ASSERT_LT(firstScreen, 100u);
    EXPECT_EQ(KeptCount(), firstScreen);
    // A jump to the end pictures the items there, and none between.
    QScrollBar* scroll = List().verticalScrollBar();
    scroll->setValue(scroll->maximum());
    Settle();
    EXPECT_EQ(KeptCount(), firstScreen + Pictures()->RowsInSight().size());
    // Page by page through all of them: every item is pictured once in sight, but only a few hundred
    // pictures are held.
    for (int value = scroll->minimum(); value <= scroll->maximum(); value += scroll->pageStep()) {
        // The last step may stop short of the maximum, but the items at the very end were already
        // pictured by the jump.
        scroll->setValue(value);
        Settle();
        EXPECT_LE(Pictures()->Held(), ThumbnailPictures::kKeptPictures);
    }
    // Pictures dropped from memory stay in the cache folder, so the files add up to one for each
    // video.
    EXPECT_EQ(KeptCount(), static_cast<size_t>(kVideos));
}

TEST_F(ThumbnailViewTest, LargeIconsComeBackAsMadeAndThePicturesGo) {
    const fs::path stick = m_window.Stick().Path();
    fakes::WriteTitledMp4(stick / "A/M4V00001.MP4", u"Fireworks");
    SavePicture(stick / "A/M4V00001.THM", {160, 120}, Qt::red, "JPEG");
    m_window.Go("P:\\A");
    // Noted before the switch, to be compared after the way back. The delegate is compared by
    // address: the same object has to return, not a new one like it.
    QAbstractItemDelegate* iconDelegate = List().itemDelegate();
    const QSize grid = List().gridSize();
    const QSize icons = List().iconSize();
    ChooseView("縮小版(&H)");
    EXPECT_NE(qobject_cast<ThumbnailDelegate*>(List().itemDelegate()), nullptr);
    EXPECT_EQ(List().viewMode(), QListView::IconMode);
    EXPECT_EQ(List().iconSize(), QSize(128, 128));
    EXPECT_GT(List().gridSize().width(), 128);
    Settle();
    EXPECT_EQ(Pictures()->Held(), 1);
    // The view holds across navigations.
    m_window.Go("P:\\");
    EXPECT_EQ(List().GetViewMode(), FileView::Thumbnails);
    m_window.Go("P:\\A");
    Settle();

    ChooseView("大きいアイコン(&N)");
    EXPECT_EQ(List().GetViewMode(), FileView::LargeIcons);
    EXPECT_EQ(List().itemDelegate(), iconDelegate);
    EXPECT_EQ(List().gridSize(), grid);
    EXPECT_EQ(List().iconSize(), icons);
    // The object that makes the pictures outlives the view; it lets go of its pictures and rests.
    EXPECT_EQ(Pictures()->Held(), 0);
    EXPECT_FALSE(Pictures()->IsActive());
}

} // namespace
