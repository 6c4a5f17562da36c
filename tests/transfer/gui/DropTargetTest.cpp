/*
 * Drives the list's drop handling by sending hand-built Qt drag events to its viewport, then
 * compares what the source and the user are shown with what the recording file operation received.
 * The fixture tests build drag data with Files, pass it through Enter, Over and Drop or Leave, and
 * read Hilited or m_operations.calls afterwards. No real drag runs, so m_entered supplies the
 * order Qt would give: an enter goes before the first move or drop. Messages about files left out
 * go to scripted dialogs, so a test that expects one sets its answers before it drops.
 */
#include "platform/linux/OperationTexts.h"
#include "tests/transfer/gui/ListWorld.h"
#include "transfer/gui/FileOperationDialogs.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QScrollBar>
#include <QTest>

namespace {

namespace fs = std::filesystem;
using transfertest::ListWorld;
using Sources = std::vector<std::string>;

// What the simulated source permits unless a test narrows it, as the test with a source that
// offers only a move does.
constexpr Qt::DropActions kAll = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;

// The event's state read back after delivery, which is how a Qt drop target tells the source what
// it decided.
struct Answer {
    bool accepted = false;
    Qt::DropAction action = Qt::IgnoreAction;
};

// C:\dst holds a folder and two files; C:\src a video with its thumbnail and a text.
class DropTargetTest : public ListWorld {
protected:
    // The files must exist before Show lists the folder, or the rows the tests look up would be
    // missing. The base constructor has already mapped C: to the disk folder.
    DropTargetTest() {
        m_temp.MakeDir("disk/dst/Sub");
        m_temp.WriteFile("disk/dst/a.txt", "a");
        m_temp.WriteFile("disk/dst/b.txt", "b");
        m_temp.WriteFile("disk/src/clip.mp4", "video");
        m_temp.WriteFile("disk/src/clip.thm", "thumbnail");
        m_temp.WriteFile("disk/src/x.txt", "x");
        Show("C:\\dst");
    }

    // Delivers the event synchronously, so the handler's decision can be read from the same object
    // on the next line. It serves enter and move events, which take an integer point; Drop builds
    // its own event because QDropEvent takes a QPointF.
    template <class Event>
    Answer Send(QPoint point, const QMimeData* data, Qt::KeyboardModifiers keys = {},
                Qt::DropActions actions = kAll) {
        Event event(point, actions, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(m_list->viewport(), &event);
        return {event.isAccepted(), event.dropAction()};
    }
    // As a real drag: Qt hands moves and the drop to the widget that took the drag's entry.
    Answer Enter(QPoint point, const QMimeData* data, Qt::DropActions actions = kAll) {
        m_entered = true;
        return Send<QDragEnterEvent>(point, data, {}, actions);
    }
    // Opens a drag at the same point if none is under way and discards the answer to that enter. A
    // test that cares about the enter's answer calls Enter itself.
    Answer Over(QPoint point, const QMimeData* data, Qt::KeyboardModifiers keys = {}) {
        if (!m_entered) {
            Enter(point, data);
        }
        return Send<QDragMoveEvent>(point, data, keys);
    }
    // The offered actions reach the enter only when this call opens the drag; after an explicit
    // Enter they travel with the drop event alone.
    Answer Drop(QPoint point, const QMimeData* data, Qt::KeyboardModifiers keys = {},
                Qt::DropActions actions = kAll) {
        if (!m_entered) {
            Enter(point, data, actions);
        }
        // The drop ends the drag, so the next Over or Drop has to begin with a fresh enter.
        m_entered = false;
        QDropEvent event(QPointF(point), actions, data, Qt::LeftButton, keys);
        QCoreApplication::sendEvent(m_list->viewport(), &event);
        return {event.isAccepted(), event.dropAction()};
    }
    void Leave() {
        m_entered = false;
        QDragLeaveEvent event;
        QCoreApplication::sendEvent(m_list->viewport(), &event);
    }
    // The rows drawn as the drop target.
    std::vector<int> Hilited() const {
        std::vector<int> rows;
        // Asks every row instead of trusting m_dropHiliteItem, so a highlight left behind on an
        // earlier row would show up as a second entry.
        for (int row = 0; row < m_list->GetItemCount(); ++row) {
            if (m_list->GetItemState(row, ~0u) & LVIS_DROPHILITED) {
                rows.push_back(row);
            }
        }
        return rows;
    }
    // True from an Enter until the Drop or Leave that ends that drag.
    bool m_entered = false;

    // Renders just the row's rectangle, so two pictures of the same row can be compared pixel by
    // pixel.
    QImage Picture(int row) const {
        return m_list->viewport()->grab(m_list->visualRect(m_list->Model()->index(row))).toImage();
    }

    // Declared ahead of the guard that is built from it, so it is constructed earlier and
    // destroyed later than the guard.
    fakes::ScriptedFileOperationUi m_dialogs;
    ScopedFileOperationDialogs m_dialogGuard{m_dialogs};
};

TEST_F(DropTargetTest, TheUnselectedItemUnderTheCursorIsHighlightedWhileTheDragMoves) {
    const int a = Row("a.txt");
    const int b = Row("b.txt");
    const auto data = Files({Disk("src/x.txt")});
    const Answer entered = Enter(Center(a), data.get());
    EXPECT_TRUE(entered.accepted);
    EXPECT_EQ(entered.action, Qt::CopyAction);
    // Entering accepts the drag but marks no row yet; the highlight comes with the first move.
    EXPECT_EQ(Hilited(), std::vector<int>{});

    Over(Center(a), data.get());
    EXPECT_EQ(Hilited(), std::vector<int>{a});
    EXPECT_EQ(m_list->m_dropTarget.m_dropHiliteItem, a);
    Over(Center(b), data.get());
    EXPECT_EQ(Hilited(), std::vector<int>{b});
    Over(Empty(), data.get());
    EXPECT_EQ(Hilited(), std::vector<int>{});
    EXPECT_EQ(m_list->m_dropTarget.m_dropHiliteItem, -1);

    // A row that is already selected gets no highlight of its own, so hovering over b now leaves
    // the list of highlighted rows empty.
    Select({b});
    Over(Center(b), data.get());
    EXPECT_EQ(Hilited(), std::vector<int>{});
    // Puts a highlight back on a, so that Leave has something to clear.
    Over(Center(a), data.get());
    Leave();
    EXPECT_EQ(Hilited(), std::vector<int>{});
    EXPECT_EQ(m_list->m_dropTarget.m_dropHiliteItem, -1);
}

TEST_F(DropTargetTest, TheHighlightedItemLooksSelected) {
    m_list->activateWindow();
    // Many styles paint a selection differently in an inactive window, so the window must be
    // active before the pictures are taken.
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_list.get()));
    const int a = Row("a.txt");
    // Moves the current item away from a, so no focus frame gets into its pictures. Making Sub
    // current also selects it, which the next line undoes; Select leaves the current item where it
    // is.
    m_list->setCurrentIndex(m_list->Model()->index(Row("Sub")));
    Select({});
    const QImage plain = Picture(a);
    const auto data = Files({Disk("src/x.txt")});
    Enter(Center(a), data.get());
    Over(Center(a), data.get());
    const QImage hilited = Picture(a);
    // Ends the drag first, so the last picture shows the selection alone and not a highlight
    // beneath it.
    Leave();
    Select({a});
    const QImage selected = Picture(a);
    EXPECT_NE(hilited, plain);
    EXPECT_EQ(hilited, selected);
}

// Shift shows a move, Ctrl+Shift a link and the other combinations a copy, over a folder and over
// empty space alike. This is only the effect shown: the next test drops with Shift held and still
// gets a copy.
TEST_F(DropTargetTest, TheKeysChooseTheEffectShownAndDataWithoutFilesCannotBeDropped) {
    const struct {
        Qt::KeyboardModifiers keys;
        Qt::DropAction expected;
    } cases[] = {
        {Qt::NoModifier, Qt::CopyAction},    {Qt::ControlModifier, Qt::CopyAction},
        {Qt::ShiftModifier, Qt::MoveAction}, {Qt::ControlModifier | Qt::ShiftModifier, Qt::LinkAction},
        {Qt::AltModifier, Qt::CopyAction},
    };
    const auto files = Files({Disk("src/x.txt")});
    for (const auto& c : cases) {
        // Only the very first Over sends an enter; the rest are moves of that same drag with
        // changing keys, as when a user presses and releases them on the way.
        for (const QPoint point : {Center(Row("Sub")), Empty()}) {
            const Answer over = Over(point, files.get(), c.keys);
            EXPECT_TRUE(over.accepted) << c.keys.toInt();
            EXPECT_EQ(over.action, c.expected) << c.keys.toInt();
        }
    }

    QMimeData text;
    text.setText(QStringLiteral("C:\\src\\x.txt"));
    // The enter is accepted even for plain text. The refusal comes with the move, which must also
    // leave the row without a highlight.
    EXPECT_TRUE(Enter(Empty(), &text).accepted);
    EXPECT_FALSE(Over(Center(Row("a.txt")), &text).accepted);
    EXPECT_EQ(Hilited(), std::vector<int>{});
    // Sent although the move was refused, to show that the drop handler checks the data for itself
    // and starts no operation.
    Drop(Center(Row("a.txt")), &text);
    EXPECT_TRUE(m_operations.calls.empty());
}

TEST_F(DropTargetTest, TheItemUnderTheCursorOrTheLocationOnShowIsTheTarget) {
    const struct {
        const char* why;
        QPoint point;
        const char* target;
    } cases[] = {
        {"a folder item", Center(Row("Sub")), "C:\\dst\\Sub"},
        {"a file item: the file operation answers that it is no folder", Center(Row("a.txt")),
         "C:\\dst\\a.txt"},
        {"empty space", Empty(), "C:\\dst"},
    };
    for (const auto& c : cases) {
        // The recorder keeps adding calls, so each case starts from an empty list and the count of
        // one below belongs to it alone.
        m_operations.calls.clear();
        const auto data = Files({Disk("src/x.txt")});
        Enter(c.point, data.get());
        Over(c.point, data.get());
        const Answer dropped = Drop(c.point, data.get(), Qt::ShiftModifier);
        // Whatever the keys showed, the drop copied, and the source is told so.
        EXPECT_TRUE(dropped.accepted) << c.why;
        EXPECT_EQ(dropped.action, Qt::CopyAction) << c.why;
        ASSERT_EQ(m_operations.calls.size(), 1u) << c.why;
        const auto& call = m_operations.calls[0];
        EXPECT_EQ(call.wFunc, platform::FO_COPY) << c.why;
        EXPECT_EQ(call.flags, 0x4048u) << c.why;
        EXPECT_EQ(call.sources, Sources{"C:\\src\\x.txt"}) << c.why;
        EXPECT_EQ(call.target, c.target) << c.why;
        // The move before the drop marked the row in the two item cases, so this shows that
        // dropping clears the mark.
        EXPECT_EQ(Hilited(), std::vector<int>{}) << c.why;
    }
}

// Each case compares the exact source list, order included. Dropping clip.mp4 and x.txt gives
// clip.MP4, x.txt and then clip.THM: the thumbnail is added behind everything dropped. When
// clip.thm is dropped as well, it keeps its own spelling and no clip.THM is added, so the
// duplicate check must ignore case.
TEST_F(DropTargetTest, VideosBringTheirThumbnailsAndFilesAlreadyInTheTargetStay) {
    const struct {
        const char* why;
        std::vector<fs::path> dropped;
        QPoint point;
        Sources expected; // empty: no file operation at all
    } cases[] = {
        {"the thumbnail after the dropped files, endings in upper case",
         {Disk("src/clip.mp4"), Disk("src/x.txt")},
         Empty(),
         {"C:\\src\\clip.MP4", "C:\\src\\x.txt", "C:\\src\\clip.THM"}},
        {"a thumbnail dropped itself is listed once, whatever its case",
         {Disk("src/clip.mp4"), Disk("src/clip.thm")},
         Empty(),
         {"C:\\src\\clip.MP4", "C:\\src\\clip.thm"}},
        {"files already in the target are left out",
         {Disk("dst/a.txt"), Disk("src/x.txt")},
         Empty(),
         {"C:\\src\\x.txt"}},
        {"every file already in the target: nothing to do",
         {Disk("dst/a.txt"), Disk("dst/b.txt")},
         Empty(),
         {}},
        {"a folder dropped onto its own item", {Disk("dst/Sub")}, Center(Row("Sub")), {}},
        {"files outside every drive are left out",
         {"/nowhere/x.txt", Disk("src/x.txt")},
         Empty(),
         {"C:\\src\\x.txt"}},
    };
    for (const auto& c : cases) {
        m_operations.calls.clear();
        // Only the last case needs an answer, as /nowhere lies under neither C: nor P:. Skip
        // leaves that file out and lets x.txt through.
        m_dialogs.errorAnswers = {platform::ErrorAnswer::Skip};
        const auto data = Files(c.dropped);
        Drop(c.point, data.get());
        // With nothing left to copy no operation may start at all, not even one with an empty
        // source list.
        if (c.expected.empty()) {
            EXPECT_TRUE(m_operations.calls.empty()) << c.why;
            continue;
        }
        ASSERT_EQ(m_operations.calls.size(), 1u) << c.why;
        EXPECT_EQ(m_operations.calls[0].sources, c.expected) << c.why;
    }
}

// Files no drive letter can name are named in one message; Skip copies the others, Cancel nothing.
TEST_F(DropTargetTest, FilesLeftOutOfADropAreNamedInOneMessage) {
    // Both files lie on C: yet have no usable drive path: the backslash would read as a folder
    // separator, and the \t in the second literal is a tab, a control character.
    m_temp.WriteFile("disk/src/a\\b.txt", "backslash");
    m_temp.WriteFile("disk/src/tab\there.txt", "tab");
    const std::vector<std::string> unnamed = {"/nowhere/y.txt", Disk("src/a\\b.txt").string(),
                                              Disk("src/tab\there.txt").string()};
    // The one file that can be named sits among the others, so the message has to pick out the
    // three unnamed ones and keep their order.
    const auto data = Files({unnamed[0], Disk("src/x.txt"), unnamed[1], unnamed[2]});
    const std::string message = platform::host::texts::DroppedFilesLeftOut(unnamed);
    EXPECT_NE(message.find("/nowhere/y.txt\n"), std::string::npos) << message;
    EXPECT_NE(message.find("src/a\\b.txt\n"), std::string::npos) << message;
    // The tab appears in the message as the four characters \x09, while the backslash in the other
    // name stays as it is.
    EXPECT_NE(message.find("src/tab\\x09here.txt"), std::string::npos) << message;

    m_dialogs.errorAnswers = {platform::ErrorAnswer::Skip};
    Drop(Empty(), data.get());
    EXPECT_EQ(m_dialogs.errors, std::vector<std::string>{message});
    ASSERT_EQ(m_operations.calls.size(), 1u);
    EXPECT_EQ(m_operations.calls[0].sources, Sources{"C:\\src\\x.txt"});

    m_dialogs.errors.clear();
    m_operations.calls.clear();
    // Same drop and same message as before, but Cancel holds back x.txt too, although it has a
    // drive path.
    m_dialogs.errorAnswers = {platform::ErrorAnswer::Cancel};
    Drop(Empty(), data.get());
    EXPECT_EQ(m_dialogs.errors, std::vector<std::string>{message});
    EXPECT_TRUE(m_operations.calls.empty());

    // Only the unnamed files: told, and nothing to copy.
    m_dialogs.errors.clear();
    m_dialogs.errorAnswers = {platform::ErrorAnswer::Skip};
    const auto onlyUnnamed = Files({unnamed[1]});
    Drop(Empty(), onlyUnnamed.get());
    EXPECT_EQ(m_dialogs.errors.size(), 1u);
    EXPECT_TRUE(m_operations.calls.empty());

    // A drop whose files all have names says nothing.
    m_dialogs.errors.clear();
    const auto named = Files({Disk("src/x.txt")});
    Drop(Empty(), named.get());
    EXPECT_TRUE(m_dialogs.errors.empty());
    // The calls were last cleared before the Cancel drop, and neither drop since then started an
    // operation, so this one is the drop just made.
    EXPECT_EQ(m_operations.calls.size(), 1u);
}

// Thirteen paths go in: /x/0 to /x/11 and one with odd bytes. The first ten, up to /x/9, get a
// line each, and the last line counts the other 13 - 10 = 3.
TEST(DroppedFilesTextTest, TenPathsAreNamedAndTheRestCounted) {
    std::vector<std::string> paths;
    for (int i = 0; i < 12; ++i) {
        paths.push_back("/x/" + std::to_string(i));
    }
    paths.push_back(std::string("/x/\xFF\x7F"));
    const std::string text = platform::host::texts::DroppedFilesLeftOut(paths);
    EXPECT_NE(text.find("\n/x/9\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("/x/10"), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.rfind('\n')), "\nほか 3 個");
    // 0xFF cannot occur in UTF-8 and 0x7F is a control character, so both are written as hex
    // escapes. The z after them must come through unchanged.
    const std::string escaped = platform::host::texts::DroppedFilesLeftOut({"/a/\xFF\x7Fz"});
    EXPECT_EQ(escaped.substr(escaped.rfind('\n') + 1), "/a/\\xFF\\x7Fz");
}

// The operation still copies, but a copy is not among the actions this source offered, so the drop
// reports IgnoreAction. Reporting a move instead could lead the source to delete its originals.
TEST_F(DropTargetTest, ASourceThatOffersNoCopyIsToldNothingWasDone) {
    const auto data = Files({Disk("src/x.txt")});
    const Answer dropped = Drop(Empty(), data.get(), {}, Qt::MoveAction);
    EXPECT_EQ(dropped.action, Qt::IgnoreAction);
    ASSERT_EQ(m_operations.calls.size(), 1u);
    EXPECT_EQ(m_operations.calls[0].wFunc, platform::FO_COPY);
}

// The drop is accepted like any other, but this location is no folder to copy into, so no
// operation starts.
TEST_F(DropTargetTest, ADropOnMyComputerDoesNothing) {
    Show(platform::Ansi("マイ コンピュータ"));
    const auto data = Files({Disk("src/x.txt")});
    EXPECT_TRUE(Drop(Empty(), data.get()).accepted);
    EXPECT_TRUE(m_operations.calls.empty());
}

TEST_F(DropTargetTest, TheListDoesNotScrollByItselfDuringADrag) {
    for (int i = 0; i < 300; ++i) {
        m_temp.WriteFile("disk/many/f" + std::to_string(1000 + i) + ".txt", "");
    }
    Show("C:\\many");
    // Without a range to scroll through, the check at the end would pass whatever the list did.
    ASSERT_GT(m_list->verticalScrollBar()->maximum(), 0);
    const auto data = Files({Disk("src/x.txt")});
    // Two pixels above the bottom edge, inside the margin where a Qt item view would start to
    // scroll by itself during a drag.
    const QPoint edge(m_list->viewport()->width() / 2, m_list->viewport()->height() - 2);
    Enter(edge, data.get());
    Over(edge, data.get());
    // Qt's automatic scrolling runs on a timer, so the test gives it time to fire before looking
    // at the scroll bar.
    QTest::qWait(400);
    Over(edge, data.get());
    EXPECT_EQ(m_list->verticalScrollBar()->value(), 0);
    Leave();
}

} // namespace
