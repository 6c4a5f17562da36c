// Editing in the real window over the fake stick: the context menu, the clipboard in the desktops'
// formats, renaming in place and new folders, with the real file operation underneath.
#include "ListWindow.h"
#include "app/CPropertiesDlg.h"
#include "browser/ViewModes.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/Mp4Builder.h"
#include "transfer/ClipboardFiles.h"
#include "transfer/gui/EditErrors.h"
#include "transfer/gui/FileOperationDialogs.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QTimer>
#include <functional>
#include <map>

namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

// Stands in for the error box: each message is kept as "title: message", so a test can read it and
// no dialog has to be closed.
class RecordingEditErrors final : public IEditErrorUi {
public:
    void ShowError(QWidget*, std::string_view title, std::string_view message) override {
        shown.push_back(std::string(title) + ": " + std::string(message));
    }
    Strings shown;
};

// The path goes in without percent-encoding; the file names passed here are plain ASCII.
QString Uri(const fs::path& path) {
    return QString::fromUtf8(("file://" + path.string()).c_str());
}

/// Puts files on the clipboard as GNOME Files does.
void PutOnClipboard(const std::vector<fs::path>& paths, bool cut) {
    // The first line is the verb, then one URI per line, with no line break at the end.
    QStringList lines{cut ? QStringLiteral("cut") : QStringLiteral("copy")};
    for (const auto& path : paths) {
        lines << Uri(path);
    }
    // The clipboard takes ownership of the data in setMimeData, so it is not deleted here.
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kGnomeCopiedFilesType), lines.join(QLatin1Char('\n')).toUtf8());
    QGuiApplication::clipboard()->setMimeData(data);
}

// Gives an empty string both when the clipboard has no data and when it lacks this type, so a test
// expecting "" accepts either.
std::string ClipboardData(const char* type) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data != nullptr ? data->data(QString::fromLatin1(type)).toStdString() : std::string();
}

class EditTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clipboard outlives a single test. Files left on it by an earlier one would enable
        // "paste" where the menu test expects it disabled.
        QGuiApplication::clipboard()->clear();
        // The list shows this video as 運動会.MP4, from the title inside it, while the file on disk
        // is M4V00001.MP4. Tests select by the first name and check the stick by the second.
        fakes::WriteTitledMp4(m_window.Stick().Path() / "M4V00001.MP4", u"運動会");
        m_window.Stick().WriteFile("M4V00001.THM", "thumb");
        m_window.Stick().WriteFile("note.txt", "note");
        // The window was built before these files were written, so it has to navigate once more
        // before a test selects them.
        ASSERT_EQ(m_window.List().NavigateTo(""), 0);
    }

    CFileListCtrl& List() { return m_window.List(); }

    /// Which entries of the context menu for the selection are enabled, by command.
    std::map<std::string, bool> Entries() {
        std::map<std::string, bool> entries;
        const auto menu = List().MakeContextMenu(); // its entries are its children
        for (QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries[action->objectName().toStdString()] = action->isEnabled();
            }
        }
        return entries;
    }

    /// Chooses a command of the context menu for the selection.
    void Choose(const char* command) {
        // The menu is built but not shown. It has to live until OnMenuCommand returns, as it owns
        // the action. A failed ASSERT leaves just this helper, not the calling test.
        const auto menu = List().MakeContextMenu();
        QAction* action = menu->findChild<QAction*>(QString::fromLatin1(command));
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        List().OnMenuCommand(action);
    }

    /// Runs `open`, which shows a menu, and hands the menu to `act` once it is up; its name.
    static QString WithPopup(const std::function<void()>& open, const std::function<void(QMenu&)>& act) {
        QString shown;
        // A menu shown by `open` runs its own event loop and holds up the test until it closes, so
        // `act` has to come from a timer firing inside that loop. The timer ends with this
        // function: if `open` returns without a menu having been seen, `act` is not run and the
        // name is empty. `act` must close the menu, or `open` does not return.
        QTimer timer;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // Stopped before `act`, whose key events could otherwise let the timer fire again
                // on the same menu.
                timer.stop();
                shown = menu->objectName();
                act(*menu);
            }
        });
        timer.start(10);
        open();
        return shown;
    }

    /// The editor open on the current item; a closed one lingers until deleted later, and is not it.
    QLineEdit* Editor() {
        auto* editor = qobject_cast<QLineEdit*>(List().indexWidget(List().currentIndex()));
        return editor != nullptr && editor->objectName() == QStringLiteral("renameEditor") ? editor : nullptr;
    }

    /// The file names in a folder of the stick.
    Strings OnStick(const std::string& folder = {}) const {
        return fakes::SortedNames(m_window.Stick().Path() / folder);
    }

    ListWindow m_window;
    // Declared before the scope that refers to it, so it is built first and destroyed last. The
    // same holds for m_errors and its scope below.
    fakes::ScriptedFileOperationUi m_dialogs;
    ScopedFileOperationDialogs m_installedDialogs{m_dialogs};
    RecordingEditErrors m_errors;
    ScopedEditErrors m_installedErrors{m_errors};
};

TEST_F(EditTest, TheMenusEntriesAreEnabledWhereTheyApply) {
    using EntryMap = std::map<std::string, bool>;
    struct Case {
        const char* where;
        Strings selected;
        EntryMap expected;
    };
    // With nothing selected the menu is about the open folder: "eject" applies at the root of the
    // stick but not in P:\A, and "newFolder" does not apply among the drives. "rename" needs
    // exactly one item, "openWith" exactly one file. "paste" is disabled throughout because SetUp
    // emptied the clipboard.
    const Case cases[] = {
        {"P:\\",
         {},
         {{"open", false},
          {"openWith", false},
          {"cut", false},
          {"copy", false},
          {"paste", false},
          {"delete", false},
          {"rename", false},
          {"newFolder", true},
          {"eject", true},
          {"properties", true}}},
        {"P:\\",
         {"A"},
         {{"open", true},
          {"openWith", false},
          {"cut", true},
          {"copy", true},
          {"paste", false},
          {"delete", true},
          {"rename", true},
          {"newFolder", true},
          {"eject", false},
          {"properties", true}}},
        {"P:\\",
         {"note.txt"},
         {{"open", true},
          {"openWith", true},
          {"cut", true},
          {"copy", true},
          {"paste", false},
          {"delete", true},
          {"rename", true},
          {"newFolder", true},
          {"eject", false},
          {"properties", true}}},
        // The console's video, shown under its title: 名前の変更 edits the title.
        {"P:\\",
         {"運動会.MP4"},
         {{"open", true},
          {"openWith", true},
          {"cut", true},
          {"copy", true},
          {"paste", false},
          {"delete", true},
          {"rename", true},
          {"newFolder", true},
          {"eject", false},
          {"properties", true}}},
        {"P:\\",
         {"A", "note.txt"},
         {{"open", true},
          {"openWith", false},
          {"cut", true},
          {"copy", true},
          {"paste", false},
          {"delete", true},
          {"rename", false},
          {"newFolder", true},
          {"eject", false},
          {"properties", true}}},
        {"P:\\A",
         {},
         {{"open", false},
          {"openWith", false},
          {"cut", false},
          {"copy", false},
          {"paste", false},
          {"delete", false},
          {"rename", false},
          {"newFolder", true},
          {"eject", false},
          {"properties", true}}},
        {"マイ コンピュータ",
         {},
         {{"open", false},
          {"openWith", false},
          {"cut", false},
          {"copy", false},
          {"paste", false},
          {"delete", false},
          {"rename", false},
          {"newFolder", false},
          {"eject", false},
          {"properties", true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.where) + " " + std::to_string(c.selected.size()));
        ASSERT_EQ(List().NavigateTo(c.where), 0);
        m_window.Select(c.selected);
        // Whole maps are compared, so an entry added to the menu or missing from it fails here
        // too, not just a wrong state.
        EXPECT_EQ(Entries(), c.expected);
    }

    // Drives: only the removable one can be taken out; none is copied, deleted or renamed.
    ASSERT_EQ(List().NavigateTo("マイ コンピュータ"), 0);
    for (int row = 0; row < List().Model()->rowCount(); ++row) {
        const std::string& name = List().ItemData(row)->parsingName;
        List().selectionModel()->select(List().Model()->index(row), QItemSelectionModel::ClearAndSelect);
        const EntryMap entries = Entries();
        SCOPED_TRACE(name);
        EXPECT_TRUE(entries.at("open"));
        EXPECT_FALSE(entries.at("copy") || entries.at("cut") || entries.at("delete") || entries.at("rename"));
        EXPECT_EQ(entries.at("eject"), name == "P:\\");
    }
}

TEST_F(EditTest, PasteIsOfferedWhenTheClipboardHoldsFilesAndGoesIntoTheFolderChosen) {
    m_window.System().WriteFile("clip.txt", "clip");
    PutOnClipboard({m_window.System().Path() / "clip.txt"}, false);
    m_window.Select({});
    EXPECT_TRUE(Entries().at("paste"));
    m_window.Select({"note.txt"});
    EXPECT_FALSE(Entries().at("paste")); // a file is no place to paste into
    // A selected folder is the target even though the window still shows P:\, so the file is
    // looked for in B.
    m_window.Select({"B"});
    Choose("paste");
    EXPECT_EQ(OnStick("B"), Strings{"clip.txt"});
    EXPECT_EQ(fakes::ReadBytes(m_window.Stick().Path() / "B/clip.txt"), "clip");

    // Text is no file.
    QGuiApplication::clipboard()->setText(QStringLiteral("file:///etc/passwd"));
    m_window.Select({});
    // The text reads like a file URI, but it was set as plain text and not as a list of files.
    EXPECT_FALSE(Entries().at("paste"));
}

TEST_F(EditTest, TheMenuKeyShiftF10AndARightClickShowTheMenu) {
    // Escape ends the menu's event loop without choosing an entry, which lets WithPopup return.
    const auto close = [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_Escape); };
    m_window.Select({"note.txt"});
    EXPECT_EQ(WithPopup([&] { m_window.Key(Qt::Key_Menu); }, close), "contextMenu");
    EXPECT_EQ(WithPopup([&] { m_window.Key(Qt::Key_F10, Qt::ShiftModifier); }, close), "contextMenu");

    // A right-click on an item not selected selects it; one on empty space clears the selection.
    List().doItemsLayout();
    // Item views may put off their layout. It is forced just before this, as otherwise visualRect
    // could give a place where the item will not be.
    const QPoint onA = List().visualRect(List().Model()->index(m_window.RowOf("A"))).center();
    const auto rightClick = [&](QPoint at) {
        // The event is sent straight to the viewport, so `at` is in viewport coordinates; the
        // global position is passed along beside it.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, List().viewport()->mapToGlobal(at));
        QApplication::sendEvent(List().viewport(), &event);
    };
    // Kept outside `look`, because the menu may be gone by the time WithPopup returns and the
    // states are checked.
    std::map<std::string, bool> seen;
    const auto look = [&](QMenu& menu) {
        seen.clear();
        for (QAction* action : menu.actions()) {
            seen[action->objectName().toStdString()] = action->isEnabled();
        }
        QTest::keyClick(&menu, Qt::Key_Escape);
    };
    EXPECT_EQ(WithPopup([&] { rightClick(onA); }, look), "contextMenu");
    // note.txt was selected before the click. "rename" alone would be enabled for it as well, so
    // the current row is checked next to show that the click moved to A.
    EXPECT_TRUE(seen["rename"]);
    EXPECT_EQ(List().currentIndex().row(), m_window.RowOf("A"));
    const QPoint empty(List().viewport()->width() - 3, List().viewport()->height() - 3);
    // Makes sure the corner really is empty; an item there would be selected instead and the
    // checks below would mean something else.
    ASSERT_EQ(List().HitTest(empty), -1);
    EXPECT_EQ(WithPopup([&] { rightClick(empty); }, look), "contextMenu");
    EXPECT_FALSE(seen["rename"]);
    // "rename" off and "eject" on is the pattern for the stick's root with nothing selected, so
    // this menu belongs to the folder.
    EXPECT_TRUE(seen["eject"]);
    EXPECT_FALSE(List().selectionModel()->hasSelection());

    // An access key chooses its entry: M for 名前の変更.
    m_window.Select({"note.txt"});
    // The key both chooses the entry and closes the menu. The editor then has to be open on the
    // selected file.
    WithPopup([&] { m_window.Key(Qt::Key_Menu); }, [](QMenu& menu) { QTest::keyClick(&menu, Qt::Key_M); });
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), QStringLiteral("note.txt"));
}

TEST_F(EditTest, PropertiesAndEjectAreCarriedOutByTheWindow) {
    // The list announces these commands by signals and the window acts on them. The spies see the
    // requests, and EjectFinished brings back the outcome.
    QSignalSpy properties(&List(), &CFileListCtrl::PropertiesRequested);
    QSignalSpy eject(&List(), &CFileListCtrl::EjectRequested);
    QSignalSpy ejected(&List(), &CFileListCtrl::EjectFinished);
    m_window.Select({"note.txt"});
    Choose("properties");
    EXPECT_EQ(properties.size(), 1);
    const QList<CPropertiesDlg*> dialogs = m_window.Dlg().findChildren<CPropertiesDlg*>();
    EXPECT_EQ(dialogs.size(), 1);
    // The properties dialog stays open beside the window after Choose has returned, so the test
    // removes it itself.
    qDeleteAll(dialogs);

    // Without a selection, at the root of the stick, "eject" means the drive being shown. Further
    // down the same drive is chosen as an item among the drives, and both requests must name P:\.
    m_window.Select({});
    Choose("eject");
    ASSERT_EQ(eject.size(), 1);
    EXPECT_EQ(eject[0][0].toString(), QStringLiteral("P:\\"));
    ASSERT_EQ(List().NavigateTo("マイ コンピュータ"), 0);
    for (int row = 0; row < List().Model()->rowCount(); ++row) {
        if (List().ItemData(row)->parsingName == "P:\\") {
            List().selectionModel()->select(List().Model()->index(row), QItemSelectionModel::ClearAndSelect);
        }
    }
    // The fake stick is a folder, no volume: the window tries and says why it cannot.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ejected.size() == 1; }, 20000));
    // The outcome carries a success flag first and the reason second.
    EXPECT_FALSE(ejected[0][0].toBool());
    EXPECT_TRUE(ejected[0][1].toString().contains(QStringLiteral("マウントされたボリュームではない")))
        << ejected[0][1].toString().toStdString();
    // Choose asserts that the entry is enabled, so this also shows that a failed attempt does not
    // block the next one. The first outcome was awaited before, which keeps the two results apart.
    Choose("eject");
    ASSERT_EQ(eject.size(), 2);
    EXPECT_EQ(eject[1][0].toString(), QStringLiteral("P:\\"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ejected.size() == 2; }, 20000));
    // Removes the message boxes the window has put up by now, so they do not stay open after the
    // test.
    qDeleteAll(m_window.Dlg().findChildren<QMessageBox*>());
}

TEST_F(EditTest, DeleteAndOpenWithAreTheKeysAndTheDialogsActions) {
    fakes::RecordingFileOperations shell;
    // From here on file operations go to the recorder and nothing is deleted from the stick. What
    // counts is the request: one call, with the file named by its drive path and not by its host
    // path.
    platform::ScopedFileOperationService installed(shell);
    m_window.Select({"note.txt"});
    Choose("delete");
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].wFunc, platform::FO_DELETE);
    EXPECT_EQ(shell.calls[0].flags, 0x4048u);
    EXPECT_EQ(shell.calls[0].sources, Strings{"P:\\note.txt"});

    fakes::RecordingLaunchService launcher;
    platform::ScopedLaunchService installedLauncher(launcher);
    // One program is on offer, and the scripted choice with index 0 picks it. The chain runs from
    // the menu through the dialog, which is told the file's name, to the launch of viewer.desktop.
    launcher.apps = {{"viewer.desktop", "Viewer", "", true}};
    m_window.Ui().choices = {platform::OpenWithChoice{0, false}};
    m_window.Select({"note.txt"});
    Choose("openWith");
    ASSERT_EQ(m_window.Ui().offers.size(), 1u);
    EXPECT_EQ(m_window.Ui().offers[0].fileName, "note.txt");
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].appId, "viewer.desktop");
}

TEST_F(EditTest, CopyAndCutPutTheFilesOnTheClipboardInTheDesktopsFormats) {
    const std::string stick = m_window.Stick().Path().string();
    // In the order of the list, each video's thumbnail after the rest.
    const std::string uris = "file://" + stick + "/note.txt\r\nfile://" + stick + "/M4V00001.MP4\r\nfile://" +
                             stick + "/M4V00001.THM\r\n";
    // The video is named first here, yet note.txt comes first in the expected data: the order
    // follows the list, not the selection.
    m_window.Select({"運動会.MP4", "note.txt"});
    m_window.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(ClipboardData("text/uri-list"), uris);
    // Same files in the same order, but the lines are parted by a bare newline and the last one
    // has none, unlike the CRLF after each URI in text/uri-list.
    EXPECT_EQ(ClipboardData(kGnomeCopiedFilesType), "copy\nfile://" + stick + "/note.txt\nfile://" + stick +
                                                        "/M4V00001.MP4\nfile://" + stick + "/M4V00001.THM");
    EXPECT_EQ(ClipboardData(kKdeCutSelectionType), "0");
    // The names the list shows stay on the clipboard as text, the title among them.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("note.txt\n運動会.MP4"));

    m_window.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(ClipboardData(kGnomeCopiedFilesType).substr(0, 4), "cut\n");
    // The KDE format marks a cut by a flag of its own, while the URI list is the same for copy and
    // cut.
    EXPECT_EQ(ClipboardData(kKdeCutSelectionType), "1");
    EXPECT_EQ(ClipboardData("text/uri-list"), uris);

    // Drives are no files: their names only, and no cut.
    ASSERT_EQ(List().NavigateTo("マイ コンピュータ"), 0);
    List().selectAll();
    // Emptied before each key press, so that what is read afterwards cannot be left over from the
    // files above.
    QGuiApplication::clipboard()->clear();
    m_window.Key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(QGuiApplication::clipboard()->text().isEmpty());
    EXPECT_EQ(ClipboardData("text/uri-list"), "");
    QGuiApplication::clipboard()->clear();
    m_window.Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());
}

TEST_F(EditTest, APasteOntoTheStickGivesTheVideosTheConsolesNames) {
    fakes::WriteTitledMp4(m_window.System().Path() / "clip.mp4", u"花火");
    m_window.System().WriteFile("clip.THM", "its thumbnail");
    // The thumbnail comes along though only the video is on the clipboard.
    PutOnClipboard({m_window.System().Path() / "clip.mp4"}, false);
    m_window.Go("P:\\MP_ROOT\\100MNV01");
    m_window.Key(Qt::Key_V, Qt::ControlModifier);
    // The folder holds no video yet, so clip.mp4 becomes M4V00001.MP4. Its thumbnail has to take
    // the same stem, or the two would no longer belong together.
    EXPECT_EQ(OnStick("MP_ROOT/100MNV01"), (Strings{"M4V00001.MP4", "M4V00001.THM"}));
    EXPECT_EQ(fakes::ReadBytes(m_window.Stick().Path() / "MP_ROOT/100MNV01/M4V00001.THM"), "its thumbnail");
    // The list shows the title stored in the video, not the new file name.
    EXPECT_GE(m_window.RowOf("花火.MP4"), 0);
    EXPECT_TRUE(fs::exists(m_window.System().Path() / "clip.mp4")); // a copy
    EXPECT_TRUE(List().ClipboardHasFiles());                        // a copy can be pasted again
}

TEST_F(EditTest, APastedCutIsMovedAndLeavesTheClipboard) {
    m_window.System().WriteFile("src/a.txt", "a");
    PutOnClipboard({m_window.System().Path() / "src/a.txt"}, true);
    m_window.Go("P:\\B");
    m_window.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(OnStick("B"), Strings{"a.txt"});
    EXPECT_FALSE(fs::exists(m_window.System().Path() / "src/a.txt"));
    EXPECT_GE(m_window.RowOf("a.txt"), 0);
    // The source is gone after the move, so a second paste would find nothing; the cut is
    // therefore taken off the clipboard.
    EXPECT_EQ(ClipboardData(kGnomeCopiedFilesType), "");

    // A cut and paste inside the window: off the stick the video takes its title, with its thumbnail.
    m_window.Go("P:\\");
    m_window.Select({"運動会.MP4"});
    m_window.Key(Qt::Key_X, Qt::ControlModifier);
    // C: is the system drive, outside the stick. There the video is named after its title, so
    // M4V00001.MP4 arrives as 運動会.MP4 and the .THM file takes the same stem.
    m_window.Go("C:\\");
    m_window.Key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(fs::exists(m_window.System().Path() / "運動会.MP4"));
    EXPECT_EQ(fakes::ReadBytes(m_window.System().Path() / "運動会.THM"), "thumb");
    // Neither M4V00001 file is left, so the thumbnail was moved along and not just copied.
    EXPECT_EQ(OnStick(), (Strings{"A", "B", "MP_ROOT", "PSP", "note.txt"}));
}

TEST_F(EditTest, CtrlASelectsEveryItem) {
    // Starts from an empty selection, so the count below is owed to the key alone.
    m_window.Select({});
    m_window.Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(List().selectionModel()->selectedIndexes().size(), List().Model()->rowCount());
}

TEST_F(EditTest, F2RenamesInPlaceAndEnterCommits) {
    m_window.Select({"note.txt"});
    m_window.Key(Qt::Key_F2);
    QLineEdit* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // The name without its extension is selected: typing replaces it and keeps the type.
    EXPECT_EQ(editor->selectedText(), QStringLiteral("note"));
    editor->insert(QStringLiteral("メモ")); // what an input method hands in
    QTest::keyClick(editor, Qt::Key_Return);
    // The whole folder is compared: note.txt must be gone, and the other files must be untouched.
    const Strings renamed{"A", "B", "M4V00001.MP4", "M4V00001.THM", "MP_ROOT", "PSP", "メモ.txt"};
    // The rename may finish after the key press has returned, so the stick is polled until it
    // matches.
    EXPECT_TRUE(QTest::qWaitFor([&] { return OnStick() == renamed; })) << testing::PrintToString(OnStick());
    // The new name may sort to another row; the current item and the selection have to follow the
    // file there.
    EXPECT_EQ(List().currentIndex().row(), m_window.RowOf("メモ.txt"));
    EXPECT_TRUE(List().selectionModel()->isSelected(List().currentIndex()));
    EXPECT_TRUE(m_errors.shown.empty());
}

TEST_F(EditTest, EscapeLeavesTheNameAsItWas) {
    m_window.Select({"A"});
    m_window.Key(Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("A")); // a folder's whole name
    // The whole name is selected, so the typed letter replaces it. Had Escape committed the edit,
    // the folder would now be called Z.
    QTest::keyClicks(Editor(), QStringLiteral("Z"));
    QTest::keyClick(Editor(), Qt::Key_Escape);
    // Gives a rename that was put off to the event loop the chance to run, so the checks below
    // would notice it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fs::is_directory(m_window.Stick().Path() / "A"));
    EXPECT_FALSE(fs::exists(m_window.Stick().Path() / "Z"));
    EXPECT_FALSE(List().IsRenaming());
}

TEST_F(EditTest, ARefusedRenameSaysWhyAndOffersTheNameAgain) {
    // Each view draws its editor with a delegate of its own; each opens again with what was typed.
    for (const FileView view : {FileView::LargeIcons, FileView::List, FileView::Details}) {
        SCOPED_TRACE(static_cast<int>(view));
        // The recorder belongs to the fixture and is shared by the three rounds; the wait below
        // expects exactly one message from this one.
        m_errors.shown.clear();
        List().SetViewMode(view);
        m_window.Select({"note.txt"});
        m_window.Key(Qt::Key_F2);
        ASSERT_NE(Editor(), nullptr);
        // A is a folder on the stick already, so the name is taken although the other item is not
        // a file.
        Editor()->setText(QStringLiteral("A"));
        QTest::keyClick(Editor(), Qt::Key_Return);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_errors.shown.size() == 1; }));
        EXPECT_EQ(m_errors.shown[0], "名前の変更: 'note.txt' の名前を変更できません: "
                                     "同じ名前のファイルまたはフォルダーが既にあります");
        EXPECT_EQ(fakes::ReadBytes(m_window.Stick().Path() / "note.txt"), "note");
        // The editor has to be open again and hold the refused "A", not the file's present name,
        // so the user can go on from what was typed.
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Editor()->text(), QStringLiteral("A"));
        // Closes the reopened editor and lets pending events run before the next round switches
        // the view.
        QTest::keyClick(Editor(), Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
}

TEST_F(EditTest, ANewFolderIsMadeAndItsRenameBegins) {
    m_window.Go("P:\\B");
    Choose("newFolder");
    // The folder is on the stick as soon as the command returns. Naming it is a separate rename
    // that follows.
    EXPECT_EQ(OnStick("B"), Strings{"新しいフォルダー"});
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->selectedText(), QStringLiteral("新しいフォルダー"));
    // Escape gives up the rename but not the folder, which keeps its default name. That is why the
    // second one has to take " (2)".
    QTest::keyClick(Editor(), Qt::Key_Escape);
    Choose("newFolder");
    EXPECT_EQ(OnStick("B"), (Strings{"新しいフォルダー", "新しいフォルダー (2)"}));
    ASSERT_NE(Editor(), nullptr);
    // The default name is selected, so typing replaces it whole.
    QTest::keyClicks(Editor(), QStringLiteral("Clips"));
    // Key_Enter is the key of the number pad; the other tests commit with Key_Return, and both
    // have to work.
    QTest::keyClick(Editor(), Qt::Key_Enter);
    // The second folder, the one being edited, becomes Clips; the first keeps its name.
    const Strings made{"Clips", "新しいフォルダー"};
    EXPECT_TRUE(QTest::qWaitFor([&] { return OnStick("B") == made; }))
        << testing::PrintToString(OnStick("B"));
    EXPECT_EQ(List().currentIndex().row(), m_window.RowOf("Clips"));
}

} // namespace
