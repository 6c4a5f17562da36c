// Mouse events go through the window system, as a user's do, so that the list sees the button held.
#define QTEST_QPA_MOUSE_HANDLING
#include "platform/UriList.h"
#include "platform/qt/DragLoop.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/transfer/gui/ListWorld.h"
#include "transfer/HeldRenames.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>

namespace {

namespace fs = std::filesystem;
using transfertest::ListWorld;

// Plays the program that receives the drag: sees what the drag offers and the files while it runs,
// and answers what became of it.
class FakeDragLoop final : public platform::IDragLoop {
public:
    Qt::DropAction Exec(QDrag* drag, Qt::DropActions actions, Qt::DropAction) override {
        ++runs;
        offered = actions;
        uriList = drag->mimeData()->data(QStringLiteral("text/uri-list")).toStdString();
        pixmap = drag->pixmap();
        hotSpot = drag->hotSpot();
        return receiver ? receiver(drag) : Qt::IgnoreAction;
    }

    std::function<Qt::DropAction(QDrag*)> receiver;
    int runs = 0;
    Qt::DropActions offered;
    std::string uriList;
    QPixmap pixmap;
    QPoint hotSpot;
};

// The stick's video folder with two titled videos and their thumbnails, a text, and a folder.
class DragSourceTest : public ListWorld {
protected:
    DragSourceTest() {
        fakes::WriteTitledMp4(Video("M4V00001.MP4"), u"花火");
        m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumbnail 1");
        fakes::WriteTitledMp4(Video("M4V00002.MP4"), u"海");
        m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00002.THM", "thumbnail 2");
        m_temp.WriteFile("stick/MP_ROOT/100MNV01/notes.txt", "notes");
        m_temp.MakeDir("stick/MP_ROOT/100MNV01/keep");
        Show("P:\\MP_ROOT\\100MNV01");
    }

    fs::path Video(const std::string& name) const { return Stick("MP_ROOT/100MNV01/" + name); }
    static std::string Uris(const std::vector<fs::path>& paths) {
        std::string text;
        for (const fs::path& path : paths) {
            text += platform::HostPathToFileUri(path.string()) + "\r\n";
        }
        return text;
    }
    bool NamesAsTheyWere() const {
        return fs::exists(Video("M4V00001.MP4")) && fs::exists(Video("M4V00001.THM")) &&
               !fs::exists(Video("花火.MP4")) && !fs::exists(Video("花火.THM")) && JournalsGone();
    }
    bool TitlesOut() const { return fs::exists(Video("花火.MP4")) && fs::exists(Video("花火.THM")); }
    bool JournalsGone() const {
        return !fs::exists(m_temp.Path() / "state/kolva") || fs::is_empty(m_temp.Path() / "state/kolva");
    }

    // A press on a row, with what the user does next while the button is down.
    void Press(QPoint point, std::function<void()> next) {
        QTimer::singleShot(0, m_list.get(), std::move(next));
        QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, point);
    }
    // Press on a row and move far enough for a drag.
    void Drag(int row) {
        const QPoint point = Center(row);
        Press(point, [this, point] {
            QTest::mouseMove(m_list->viewport(), point + QPoint(QApplication::startDragDistance() + 2, 0));
        });
        QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, point); // the drop ended the press
    }
    void DragTitledVideo() {
        Select({Row("花火.MP4")});
        Drag(Row("花火.MP4"));
    }

    FakeDragLoop m_loop;
    platform::ScopedDragLoop m_installedLoop{m_loop};
};

TEST_F(DragSourceTest, AClickWithoutADragLeavesTheNamesAsTheyWere) {
    const int row = Row("花火.MP4");
    Select({row});
    bool titlesDuringThePress = false;
    Press(Center(row), [&] {
        titlesDuringThePress = TitlesOut();
        QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, Center(row));
    });
    EXPECT_TRUE(titlesDuringThePress);
    EXPECT_EQ(m_loop.runs, 0);
    EXPECT_TRUE(NamesAsTheyWere());
    EXPECT_FALSE(HasHeldRenames());
}

TEST_F(DragSourceTest, ADropAnotherProgramTookKeepsTheTitlesUntilItHasReadTheFiles) {
    bool titlesDuringTheDrag = false;
    m_loop.receiver = [&](QDrag*) {
        titlesDuringTheDrag = TitlesOut() && !JournalsGone();
        return Qt::CopyAction;
    };
    DragTitledVideo();
    ASSERT_EQ(m_loop.runs, 1);
    EXPECT_EQ(m_loop.offered, Qt::CopyAction);
    // Thumbnail first, as the titles are given.
    EXPECT_EQ(m_loop.uriList, Uris({Video("花火.THM"), Video("花火.MP4")}));
    EXPECT_TRUE(titlesDuringTheDrag);

    // The receiver copies after the drop has returned.
    EXPECT_TRUE(HasHeldRenames());
    QTest::qWait(300);
    ASSERT_TRUE(TitlesOut());
    for (const char* name : {"花火.MP4", "花火.THM"}) {
        std::ifstream copy(Video(name), std::ios::binary);
        EXPECT_TRUE(copy.good()) << name;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return NamesAsTheyWere(); }, 5000));
    EXPECT_FALSE(HasHeldRenames());
}

TEST_F(DragSourceTest, ACancelledDragPutsTheNamesBackAtOnce) {
    m_loop.receiver = [](QDrag*) { return Qt::IgnoreAction; };
    DragTitledVideo();
    EXPECT_EQ(m_loop.runs, 1);
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, ADropOnTheListItselfCopiesTheTitledFilesAndPutsTheNamesBackAtOnce) {
    m_loop.receiver = [this](QDrag* drag) {
        const QPoint keep = Center(Row("keep"));
        QDragEnterEvent enter(keep, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_list->viewport(), &enter);
        QDropEvent drop(QPointF(keep), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_list->viewport(), &drop);
        return drop.dropAction();
    };
    DragTitledVideo();
    ASSERT_EQ(m_operations.calls.size(), 1u);
    const auto& call = m_operations.calls[0];
    EXPECT_EQ(call.sources, (std::vector<std::string>{"P:\\MP_ROOT\\100MNV01\\花火.THM",
                                                      "P:\\MP_ROOT\\100MNV01\\花火.MP4"}));
    EXPECT_EQ(call.target, "P:\\MP_ROOT\\100MNV01\\keep");
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, HeldTitlesGoBackBeforeAPressAKeyOrANavigation) {
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"a press on the list",
         [this] { QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, Empty()); }},
        {"a key on the list", [this] { QTest::keyClick(m_list.get(), Qt::Key_Right); }},
        {"a refresh", [this] { m_list->NavigateTo(""); }},
    };
    m_loop.receiver = [](QDrag*) { return Qt::CopyAction; };
    for (const auto& [why, action] : actions) {
        DragTitledVideo();
        ASSERT_TRUE(HasHeldRenames()) << why;
        ASSERT_TRUE(TitlesOut()) << why;
        action();
        EXPECT_FALSE(HasHeldRenames()) << why;
        EXPECT_TRUE(NamesAsTheyWere()) << why;
    }
}

TEST_F(DragSourceTest, AButtonHeldLongEnoughStartsTheDrag) {
    const int held = QApplication::startDragTime();
    QApplication::setStartDragTime(50);
    Select({Row("notes.txt")});
    QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, Center(Row("notes.txt")));
    QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, Center(Row("notes.txt")));
    QApplication::setStartDragTime(held);
    EXPECT_EQ(m_loop.runs, 1);
    EXPECT_EQ(m_loop.uriList, Uris({Video("notes.txt")}));
}

TEST_F(DragSourceTest, FilesOfAnotherDriveLeaveUnderTheirOwnNamesWithTheirThumbnails) {
    m_temp.WriteFile("disk/src/clip.mp4", "video");
    m_temp.WriteFile("disk/src/clip.thm", "thumbnail");
    m_temp.WriteFile("disk/src/x.txt", "x");
    Show("C:\\src");
    Select({Row("clip.mp4"), Row("x.txt")});
    Drag(Row("x.txt"));
    ASSERT_EQ(m_loop.runs, 1);
    EXPECT_EQ(m_loop.uriList, Uris({Disk("src/clip.mp4"), Disk("src/x.txt"), Disk("src/clip.thm")}));
    EXPECT_TRUE(JournalsGone());
}

TEST_F(DragSourceTest, TheCursorCarriesTheDraggedItems) {
    Select({Row("花火.MP4"), Row("海.MP4")});
    Drag(Row("海.MP4"));
    ASSERT_EQ(m_loop.runs, 1);
    ASSERT_FALSE(m_loop.pixmap.isNull());
    const QRect image(QPoint(0, 0), m_loop.pixmap.deviceIndependentSize().toSize());
    EXPECT_TRUE(image.contains(m_loop.hotSpot));
    EXPECT_GE(image.width(), m_list->visualRect(m_list->Model()->index(0)).width());
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, APressOnEmptySpaceClearsTheSelectionAndStartsNoDrag) {
    Select({Row("notes.txt")});
    const QPoint empty = Empty();
    Press(empty, [this, empty] { QTest::mouseMove(m_list->viewport(), empty - QPoint(40, 40)); });
    QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, empty - QPoint(40, 40));
    EXPECT_EQ(m_loop.runs, 0);
    EXPECT_FALSE(m_list->selectionModel()->isSelected(m_list->Model()->index(Row("notes.txt"))));
}

} // namespace
