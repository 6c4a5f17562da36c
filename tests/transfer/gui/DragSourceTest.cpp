// Mouse events go through the window system, as a user's do, so that the list sees the button held.
#define QTEST_QPA_MOUSE_HANDLING
#include "platform/PathList.h"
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
#include <QWheelEvent>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <sys/stat.h>
#include <thread>

namespace {

namespace fs = std::filesystem;
using transfertest::ListWorld;

// Plays the program that receives the drag: sees what the drag offers and the files while it runs,
// and answers what became of it.
class FakeDragLoop final : public platform::IDragLoop {
public:
    // Copies what the drag offers before the receiver is called, so a test can check it after the
    // drag has ended. Without a receiver the drag counts as cancelled.
    Qt::DropAction Exec(QDrag* drag, Qt::DropActions actions, Qt::DropAction) override {
        ++runs;
        offered = actions;
        uriList = drag->mimeData()->data(QStringLiteral("text/uri-list")).toStdString();
        pixmap = drag->pixmap();
        hotSpot = drag->hotSpot();
        return receiver ? receiver(drag) : Qt::IgnoreAction;
    }

    std::function<Qt::DropAction(QDrag*)> receiver;
    // Counts up over the whole test; a test that expects one drag per round has to set it back
    // itself.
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
        // Comes last, so that the files are there when the folder is listed. The list shows the
        // videos under their titles, which is why the tests look for rows such as 花火.MP4 while the
        // disk has M4V00001.MP4.
        Show("P:\\MP_ROOT\\100MNV01");
    }

    // An empty name gives the folder itself, which the tests use to read its change time.
    fs::path Video(const std::string& name) const { return Stick("MP_ROOT/100MNV01/" + name); }
    static std::string Uris(const std::vector<fs::path>& paths) {
        std::string text;
        for (const fs::path& path : paths) {
            // Every URI ends in CR LF, the last one too, and the order counts because tests
            // compare the whole text.
            text += platform::HostPathToFileUri(path.string()) + "\r\n";
        }
        return text;
    }
    bool NamesAsTheyWere() const {
        // Looks at the first video and its thumbnail; the second video is covered only through the
        // journals being gone.
        return fs::exists(Video("M4V00001.MP4")) && fs::exists(Video("M4V00001.THM")) &&
               !fs::exists(Video("花火.MP4")) && !fs::exists(Video("花火.THM")) && JournalsGone();
    }
    // Both files must carry the title. With just one of the two renamed, neither this nor
    // NamesAsTheyWere holds.
    bool TitlesOut() const { return fs::exists(Video("花火.MP4")) && fs::exists(Video("花火.THM")); }
    bool JournalsGone() const {
        // A folder left behind empty counts as gone. The existence test has to come first, since
        // is_empty throws on a missing path.
        return !fs::exists(m_temp.Path() / "state/kolva") || fs::is_empty(m_temp.Path() / "state/kolva");
    }

    // A press on a row, with what the user does next while the button is down.
    void Press(QPoint point, std::function<void()> next) {
        // Queued before the press, so that it fires from the events handled while mousePress is
        // still at work. Callers read what next has recorded as soon as Press returns.
        QTimer::singleShot(0, m_list.get(), std::move(next));
        QTest::mousePress(m_list->viewport(), Qt::LeftButton, {}, point);
    }
    // Press on a row and move far enough for a drag.
    void Drag(int row) {
        const QPoint point = Center(row);
        Press(point, [this, point] {
            // Two pixels more than the drag distance: with a distance of 10 the mouse moves 12 to
            // the right.
            QTest::mouseMove(m_list->viewport(), point + QPoint(QApplication::startDragDistance() + 2, 0));
        });
        QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, point); // the drop ended the press
    }
    void DragTitledVideo() {
        Select({Row("花火.MP4")});
        Drag(Row("花火.MP4"));
    }

    FakeDragLoop m_loop;
    // Declared after m_loop and therefore destroyed before it, so the installed loop does not
    // outlive the object it refers to.
    platform::ScopedDragLoop m_installedLoop{m_loop};
};

// When the video folder last changed: every rename changes it.
struct timespec Changed(const fs::path& folder) {
    // Starts at zero, so a failing stat reports the failure and still returns a defined value.
    struct stat info {};
    EXPECT_EQ(stat(folder.c_str(), &info), 0);
    // Taken to the nanosecond from the folder, so renames that were undone again still show up as
    // a later time.
    return info.st_ctim;
}

bool operator==(const timespec& a, const timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

TEST_F(DragSourceTest, APressThatBecomesNoDragRenamesNothing) {
    // Long enough that a press held still for a moment stays a press.
    const int dragTime = QApplication::startDragTime();
    // The longest press below lasts 300 ms, far under these 2000 ms, so holding still cannot turn
    // into a drag here.
    QApplication::setStartDragTime(2000);
    const std::vector<std::pair<const char*, int>> presses = {{"a click", 0}, {"a press held still", 300}};
    const int row = Row("花火.MP4");
    for (const auto& [why, heldMs] : presses) {
        Select({row});
        const timespec before = Changed(Video(""));
        // Starts as true, so the test fails if the step during the press never runs.
        bool titlesDuringThePress = true;
        // The release is part of the step, after the wait, because the button has to stay down
        // while the files are looked at.
        Press(Center(row), [&, heldMs = heldMs] {
            QTest::qWait(heldMs);
            titlesDuringThePress = TitlesOut() || !JournalsGone();
            QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, Center(row));
        });
        EXPECT_FALSE(titlesDuringThePress) << why;
        EXPECT_EQ(m_loop.runs, 0) << why;
        EXPECT_TRUE(NamesAsTheyWere()) << why;
        // Names alone would not tell a rename that was made and taken back; the time of the folder
        // does.
        EXPECT_TRUE(Changed(Video("")) == before) << why << ": the folder was written";
        EXPECT_FALSE(HasHeldRenames()) << why;
    }
    // The drag time belongs to the whole application, so it is put back for the tests that follow.
    QApplication::setStartDragTime(dragTime);
}

TEST_F(DragSourceTest, AKeyDuringThePressActsOnTheFilesAsTheyAreAndNoDragFollows) {
    const int row = Row("花火.MP4");
    const std::vector<std::pair<const char*, Qt::Key>> keys = {{"F5", Qt::Key_F5},
                                                               {"Delete", Qt::Key_Delete},
                                                               {"an arrow", Qt::Key_Right},
                                                               {"Escape", Qt::Key_Escape}};
    for (const auto& [why, key] : keys) {
        // The round with Delete leaves a call behind, which would otherwise be counted in the
        // rounds for the arrow and Escape.
        m_operations.calls.clear();
        Select({row});
        m_list->setCurrentIndex(m_list->Model()->index(row));
        bool titlesDuringTheKey = true;
        const QPoint point = Center(row);
        Press(point, [&, key = key] {
            QTest::keyClick(m_list.get(), key);
            titlesDuringTheKey = TitlesOut() || !JournalsGone();
            // Moved far enough with the button still down: still no drag.
            QTest::mouseMove(m_list->viewport(), point + QPoint(QApplication::startDragDistance() + 2, 0));
        });
        // The step above only moves the mouse, so the button is let go here before the next round
        // presses it again.
        QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, point);
        EXPECT_FALSE(titlesDuringTheKey) << why;
        EXPECT_EQ(m_loop.runs, 0) << why;
        EXPECT_TRUE(NamesAsTheyWere()) << why;
        // F5 lists the videos under their titles, as ever.
        EXPECT_NE(Row("花火.MP4"), -1) << why;
        if (key == Qt::Key_Delete) {
            ASSERT_EQ(m_operations.calls.size(), 1u) << why;
            // One selected row gives two sources: the thumbnail goes with its video, and both have
            // the names on the disk, not the title in the row. The fake operation removes nothing,
            // so the later rounds still find the files.
            EXPECT_EQ(m_operations.calls[0].sources,
                      (std::vector<std::string>{"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4",
                                                "P:\\MP_ROOT\\100MNV01\\M4V00001.THM"}))
                << why;
        } else {
            EXPECT_TRUE(m_operations.calls.empty()) << why;
        }
    }
}

TEST_F(DragSourceTest, ModifierKeysDuringThePressLeaveTheDragAsItWas) {
    m_loop.receiver = [](QDrag*) { return Qt::IgnoreAction; };
    Select({Row("花火.MP4")});
    const QPoint point = Center(Row("花火.MP4"));
    Press(point, [&] {
        QTest::keyPress(m_list.get(), Qt::Key_Control);
        QTest::mouseMove(m_list->viewport(), point + QPoint(QApplication::startDragDistance() + 2, 0));
    });
    // Control is released only after Press returns, so that it is down when the mouse moves, and
    // it does not stay held for later tests.
    QTest::keyRelease(m_list.get(), Qt::Key_Control);
    QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, point);
    EXPECT_EQ(m_loop.runs, 1);
    // The titled names in the list prove that the renames happened although a key was pressed,
    // unlike with the keys of the test before.
    EXPECT_EQ(m_loop.uriList, Uris({Video("花火.THM"), Video("花火.MP4")}));
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, ADropAnotherProgramTookKeepsTheTitlesUntilItHasReadTheFiles) {
    bool titlesDuringTheDrag = false;
    m_loop.receiver = [&](QDrag*) {
        // The journal has to exist as long as the titles are out, so both are checked from inside
        // the drag.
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
    // Lets the window run for 300 ms after the drop, standing for a receiver that starts reading
    // late; the titled files must still open then.
    QTest::qWait(300);
    ASSERT_TRUE(TitlesOut());
    for (const char* name : {"花火.MP4", "花火.THM"}) {
        std::ifstream copy(Video(name), std::ios::binary);
        EXPECT_TRUE(copy.good()) << name;
    }
    // qWaitFor handles events while it polls, so what puts the names back by itself can run. It
    // gives up after 5 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return NamesAsTheyWere(); }, 5000));
    EXPECT_FALSE(HasHeldRenames());
}

TEST_F(DragSourceTest, ACancelledDragPutsTheNamesBackAtOnce) {
    m_loop.receiver = [](QDrag*) { return Qt::IgnoreAction; };
    DragTitledVideo();
    EXPECT_EQ(m_loop.runs, 1);
    // Checked without any wait: a cancelled drag has no receiver that could still want the files,
    // so nothing may be held.
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, ADropOnTheListItselfCopiesTheTitledFilesAndPutsTheNamesBackAtOnce) {
    // Plays the user dropping on the folder row of the same list: an enter event, then the drop,
    // both sent straight to the viewport. The action the list settles on becomes the result of the
    // drag.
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
    // The sources are P: locations with the titles in them, thumbnail first, although the URI list
    // of the drag carries host paths.
    EXPECT_EQ(call.sources, (std::vector<std::string>{"P:\\MP_ROOT\\100MNV01\\花火.THM",
                                                      "P:\\MP_ROOT\\100MNV01\\花火.MP4"}));
    EXPECT_EQ(call.target, "P:\\MP_ROOT\\100MNV01\\keep");
    // The drop was taken, yet nothing stays held: unlike another program, the list has finished
    // with the files when the drag returns.
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, HeldTitlesStayForWhatTouchesNoFileOfTheirFolder) {
    m_temp.MakeDir("disk/elsewhere");
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"a click on empty space",
         [this] { QTest::mouseClick(m_list->viewport(), Qt::LeftButton, {}, Empty()); }},
        {"a click on an item",
         [this] {
             const QPoint keep = Center(Row("keep"));
             // The release goes through Press as the next step, so it arrives while the press is
             // still being handled.
             Press(keep, [this, keep] { QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, keep); });
         }},
        {"a scroll",
         [this] {
             // An angle of -120 is one notch of a common wheel downwards, in eighths of a degree.
             QWheelEvent wheel(QPointF(Empty()), m_list->viewport()->mapToGlobal(QPointF(Empty())), {},
                               QPoint(0, -120), Qt::NoButton, {}, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(m_list->viewport(), &wheel);
         }},
        {"an arrow key", [this] { QTest::keyClick(m_list.get(), Qt::Key_Right); }},
        {"a letter", [this] { QTest::keyClick(m_list.get(), Qt::Key_K); }},
        {"a visit to another folder", [this] { Show("C:\\elsewhere"); }},
    };
    m_loop.receiver = [](QDrag*) { return Qt::CopyAction; };
    for (const auto& [why, action] : actions) {
        // Each round starts in the video folder again, since an action may have led elsewhere.
        Show("P:\\MP_ROOT\\100MNV01");
        DragTitledVideo();
        ASSERT_TRUE(HasHeldRenames()) << why;
        action();
        EXPECT_TRUE(HasHeldRenames()) << why;
        EXPECT_TRUE(TitlesOut()) << why;
        // Ends the round by hand, so the next drag starts from the files' own names, and shows
        // that the held renames could still be undone.
        RestoreHeldRenames();
        EXPECT_TRUE(NamesAsTheyWere()) << why;
    }
}

TEST_F(DragSourceTest, HeldTitlesGoBackBeforeTheirFolderIsListedOrItsFilesAreActedOn) {
    m_temp.MakeDir("disk/elsewhere");
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"F5", [this] { QTest::keyClick(m_list.get(), Qt::Key_F5); }},
        {"a refresh", [this] { m_list->NavigateTo(""); }},
        {"a return from elsewhere",
         [this] {
             Show("C:\\elsewhere");
             // Leaving the folder must not restore anything yet; otherwise the return would prove
             // nothing. A failure here leaves just this action, not the whole test.
             ASSERT_TRUE(HasHeldRenames());
             // Small letters on purpose: the folder of the held titles has to be recognised in any
             // case.
             Show("p:\\mp_root\\100mnv01");
         }},
        {"Delete",
         [this] {
             // The deleted item is a folder without a title, so it is the place that brings the
             // names back, not the titled file itself.
             Select({Row("keep")});
             QTest::keyClick(m_list.get(), Qt::Key_Delete);
         }},
        {"another drag",
         [this] {
             Select({Row("海.MP4")});
             Drag(Row("海.MP4"));
         }},
    };
    for (const auto& [why, action] : actions) {
        // Each round needs two receivers: this one takes the drop so that the titles stay held,
        // the later one checks the files and cancels.
        m_loop.receiver = [](QDrag*) { return Qt::CopyAction; };
        Show("P:\\MP_ROOT\\100MNV01");
        DragTitledVideo();
        ASSERT_TRUE(HasHeldRenames()) << why;
        ASSERT_TRUE(TitlesOut()) << why;
        // What the action meets are the files under their own names.
        m_loop.receiver = [this](QDrag*) {
            // Reached by the second drag: the first video must have its own name again by the time
            // the other one is offered.
            EXPECT_TRUE(fs::exists(Video("M4V00001.MP4")));
            // Cancelling keeps this second drag from leaving titles held, which would spoil the
            // check of the names below.
            return Qt::IgnoreAction;
        };
        action();
        EXPECT_FALSE(TitlesOut()) << why;
        EXPECT_TRUE(NamesAsTheyWere()) << why;
        // The list still shows the title after the names on the disk have gone back, so the row
        // can be found for the next round.
        EXPECT_NE(Row("花火.MP4"), -1) << why;
    }
}

TEST_F(DragSourceTest, TheWindowGoesOnWhileTheTitlesAreGiven) {
    // Names held from an earlier drop go back just before the titles are given: from then on, until the
    // receiver is reached, the window must still run. The renames wait for the test's lock meanwhile.
    std::string earlier = platform::MakePathList({"P:\\MP_ROOT\\100MNV01\\M4V00002.MP4"});
    // Room for one titled path, as 260 NUL bytes behind the list.
    earlier.resize(earlier.size() + 260, '\0');
    HoldRenames(TitleRenames::Make(earlier.data(), earlier.size()), nullptr);
    ASSERT_TRUE(HasHeldRenames());

    std::mutex mutex;
    std::condition_variable changed;
    bool locked = false;
    bool released = false;
    // Holds the lock of the renames until the window has shown that it runs. Waiting gives up the
    // inner mutex but not that lock. After 3 seconds the thread lets go by itself, so a blocked
    // window makes the test fail instead of hanging it.
    std::thread holder([&] {
        const std::unique_lock<std::mutex> renames = LockTitleRenames();
        std::unique_lock<std::mutex> lock(mutex);
        locked = true;
        changed.notify_all();
        changed.wait_for(lock, std::chrono::seconds(3), [&] { return released; });
    });
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The drag may start only when the thread has the lock; otherwise the renames could be
        // over before anything had to wait.
        changed.wait(lock, [&] { return locked; });
    }
    bool windowRan = false;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        // True just in the stretch under test: the earlier names are back and the receiver has not
        // been reached. The first tick in it frees the thread.
        if (!HasHeldRenames() && m_loop.runs == 0 && !windowRan) {
            windowRan = true;
            const std::lock_guard<std::mutex> lock(mutex);
            // Set under the mutex, so the waiting thread cannot miss the change between its check
            // and its wait.
            released = true;
            changed.notify_all();
        }
    });
    // With an interval of zero it fires whenever the event loop has nothing else to do, so a tick
    // shows that the window is alive.
    ticker.start(0);
    bool titlesDuringTheDrag = false;
    m_loop.receiver = [&](QDrag*) {
        titlesDuringTheDrag = TitlesOut();
        return Qt::IgnoreAction;
    };
    DragTitledVideo();
    ticker.stop();
    // Must be reached on every path, since destroying a running std::thread ends the program. That
    // is why no ASSERT stands between its start and this line.
    holder.join();
    EXPECT_TRUE(windowRan);
    EXPECT_TRUE(titlesDuringTheDrag);
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, VideosOnADriveThatIsNoPspStickKeepTheirNames) {
    // The same titled video and thumbnail on the hard disk and on a removable drive without the
    // console's folders.
    for (const char* root : {"disk/videos", "plain/videos"}) {
        fakes::WriteTitledMp4(m_temp.Path() / root / "M4V00001.MP4", u"花火");
        m_temp.WriteFile(std::string(root) + "/M4V00001.THM", "thumbnail");
    }
    // R: is removable like the stick but has only a videos folder at its root, so the kind of
    // drive alone must not be enough for titles.
    m_volumes.Add('R', platform::DRIVE_REMOVABLE, (m_temp.Path() / "plain").string());
    m_loop.receiver = [](QDrag*) { return Qt::CopyAction; };
    for (const char* location : {"C:\\videos", "R:\\videos"}) {
        Show(location);
        const fs::path folder = m_temp.Path() / (location[0] == 'C' ? "disk/videos" : "plain/videos");
        // Both locations are checked for exactly one drag, so the count starts again for each.
        m_loop.runs = 0;
        Select({Row("花火.MP4")});
        Drag(Row("花火.MP4"));
        ASSERT_EQ(m_loop.runs, 1) << location;
        // Own names, with the video before its thumbnail; a drag with titles has them the other
        // way round.
        EXPECT_EQ(m_loop.uriList, Uris({folder / "M4V00001.MP4", folder / "M4V00001.THM"})) << location;
        // The receiver took the drop, but as nothing was renamed there is nothing to hold.
        EXPECT_FALSE(HasHeldRenames()) << location;
        EXPECT_TRUE(fs::exists(folder / "M4V00001.MP4")) << location;
        EXPECT_TRUE(JournalsGone()) << location;
    }
}

TEST_F(DragSourceTest, AStickReachedThroughAnotherLetterStillGivesTitles) {
    // D: is a fixed drive on the whole temporary tree, so D:\stick is the same folder as the root
    // of P:. The titles must depend on where the files lie, not on the letter or its drive type.
    m_volumes.Add('D', platform::DRIVE_FIXED, m_temp.Path().string());
    Show("D:\\stick\\MP_ROOT\\100MNV01");
    m_loop.receiver = [](QDrag*) { return Qt::IgnoreAction; };
    DragTitledVideo();
    ASSERT_EQ(m_loop.runs, 1);
    // The same host files as through P:, so the URIs are the same too.
    EXPECT_EQ(m_loop.uriList, Uris({Video("花火.THM"), Video("花火.MP4")}));
    EXPECT_TRUE(NamesAsTheyWere());
}

// The program's window runs as a modal dialog: that is no dialog in front of the list.
TEST_F(DragSourceTest, ADragStartsInAModalWindow) {
    // Qt applies a new modality only when a window is shown again, hence the hide before and the
    // show after.
    m_list->hide();
    m_list->setWindowModality(Qt::ApplicationModal);
    m_list->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
    // Makes sure the list really is the active modal window; without that the drag below would
    // prove nothing about this case.
    ASSERT_EQ(QApplication::activeModalWidget(), m_list.get());
    m_loop.receiver = [](QDrag*) { return Qt::IgnoreAction; };
    DragTitledVideo();
    EXPECT_EQ(m_loop.runs, 1);
    EXPECT_EQ(m_loop.uriList, Uris({Video("花火.THM"), Video("花火.MP4")}));
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, AButtonHeldLongEnoughStartsTheDrag) {
    const int held = QApplication::startDragTime();
    // Short enough for the drag to begin from holding alone: this test never moves the mouse.
    QApplication::setStartDragTime(50);
    Select({Row("notes.txt")});
    // Pressed directly instead of through Press, as nothing is to happen while the button is down.
    // The release comes after the drag has run.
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
    // Starts on one of two selected rows, and the whole selection goes along.
    Drag(Row("x.txt"));
    ASSERT_EQ(m_loop.runs, 1);
    // The selected files come first and the thumbnail last. Names keep their small endings,
    // because they have to match the files on the disk.
    EXPECT_EQ(m_loop.uriList, Uris({Disk("src/clip.mp4"), Disk("src/x.txt"), Disk("src/clip.thm")}));
    EXPECT_TRUE(JournalsGone());
}

TEST_F(DragSourceTest, TheCursorCarriesTheDraggedItems) {
    Select({Row("花火.MP4"), Row("海.MP4")});
    // No receiver is set, so this drag is cancelled and both videos get their names back.
    Drag(Row("海.MP4"));
    ASSERT_EQ(m_loop.runs, 1);
    ASSERT_FALSE(m_loop.pixmap.isNull());
    // The hot spot is in device independent pixels, so the size must be too: a pixmap of 400
    // pixels at a ratio of 2 is 200 wide here.
    const QRect image(QPoint(0, 0), m_loop.pixmap.deviceIndependentSize().toSize());
    EXPECT_TRUE(image.contains(m_loop.hotSpot));
    EXPECT_GE(image.width(), m_list->visualRect(m_list->Model()->index(0)).width());
    EXPECT_TRUE(NamesAsTheyWere());
}

TEST_F(DragSourceTest, APressOnEmptySpaceClearsTheSelectionAndStartsNoDrag) {
    Select({Row("notes.txt")});
    const QPoint empty = Empty();
    // Moves 40 pixels left and up, well past a usual drag distance of 10, so a drag would start if
    // the press had hit an item.
    Press(empty, [this, empty] { QTest::mouseMove(m_list->viewport(), empty - QPoint(40, 40)); });
    QTest::mouseRelease(m_list->viewport(), Qt::LeftButton, {}, empty - QPoint(40, 40));
    EXPECT_EQ(m_loop.runs, 0);
    EXPECT_FALSE(m_list->selectionModel()->isSelected(m_list->Model()->index(Row("notes.txt"))));
}

} // namespace
