#pragma once

#include "browser/FileListModel.h"
#include "browser/FolderListing.h"
#include "browser/History.h"
#include "browser/IdLists.h"
#include "browser/SpecialFolders.h"
#include "platform/shell/ShellFolder.h"
#include "transfer/gui/CFileDropTarget.h"

#include <QListView>
#include <QPixmap>
#include <QString>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>

class CFileDropSource;
class ListViewModes;
class LiveFolder;
class QHeaderView;
enum class FileView : int;
struct FolderChangeSet;
enum class FolderLoss;

class QMenu;
class QAction;

namespace platform {
class SystemImageList;
}
namespace platform::host {
struct EjectOutcome;
}

/// Item states of the list, as read and written by GetItemState and SetItemState.
enum : unsigned { LVIS_SELECTED = 0x2, LVIS_DROPHILITED = 0x8 };

/// The list of the current location in large-icon view, and the owner of all browsing state: the
/// location as a string and as an identifier list, the shell allocator and desktop folder, the special
/// folder lists and the Back and Forward stacks.
///
/// The list does not know the main window. After every successful navigation it emits Navigated with
/// the canonical location string; the window connects that to its address box and its button update.
class CFileListCtrl : public QListView {
    Q_OBJECT

public:
    explicit CFileListCtrl(QWidget* parent = nullptr);
    ~CFileListCtrl() override;
    CFileListCtrl(const CFileListCtrl&) = delete;
    CFileListCtrl& operator=(const CFileListCtrl&) = delete;

    /// Lists a location (a path, a parsing string, a special folder name; empty for the current one).
    /// 0 on success; -1 when it cannot be resolved, bound or enumerated, and then nothing changes.
    int NavigateTo(std::string location);
    /// NavigateTo with the listing of the location made ahead, as the start-up lists the start folder
    /// while the window is being made; without one, the location is listed now.
    int NavigateTo(std::string location, std::optional<FolderListing> listedAhead);
    /// The current location string; empty before the first navigation or for a location with no name.
    std::string GetCurrentPath() const;
    /// Stores the current location's list (ownership passes in), freeing the previous one.
    void SetCurrentIdList(LPITEMIDLIST idList);

    // Identifier list helpers over this control's allocator, desktop folder and special folders.
    LPITEMIDLIST FindLastId(LPCITEMIDLIST list) const;
    unsigned GetIdListSize(LPCITEMIDLIST list) const;
    LPITEMIDLIST CopyIdList(LPCITEMIDLIST list) const;
    int CompareIdLists(LPCITEMIDLIST a, LPCITEMIDLIST b) const;
    LPITEMIDLIST ConcatIdLists(LPCITEMIDLIST parent, LPCITEMIDLIST child) const;
    LPITEMIDLIST ParseLocation(std::string location) const;
    std::string GetLocationName(LPCITEMIDLIST list) const;
    std::string GetChildPath(LPCITEMIDLIST child, platform::STRRET& name) const;

    // Back and Forward stacks; callers pass &m_backStack or &m_forwardStack.
    void PushHistory(HistoryNode** stack, std::string path);
    std::string PopHistory(HistoryNode** stack);
    void ClearHistory(HistoryNode** stack);

    /// Copies a path list of `capacity` bytes into `target` (FO_COPY), moves it there (FO_MOVE) or
    /// deletes it (FO_DELETE) with the shell's dialogs, then gives the copied or moved videos their PSP
    /// names or titles and re-lists the window when `target` is the location on show (after a move,
    /// also when an entry came from it). Returns 1. Defined in transfer/gui.
    int RunFileOperation(const char* pathList, size_t capacity, const char* target, unsigned wFunc,
                         unsigned flags);

    // Drag and drop, defined in transfer/gui: the drag source, the drop target's questions to the list,
    // and the selection as a path list.

    /// Writes the path list of the selection (each video's thumbnail after all entries) into `buffer`
    /// and returns it. With NULL the buffer is allocated with new[] (GetSelectedPathsSize bytes, or more
    /// when the list has grown since) and belongs to the caller. A buffer given must hold
    /// GetSelectedPathsSize bytes; entries that would not fit are left out whole.
    char* GetSelectedPaths(char* buffer);
    /// A size in bytes that the path list of the selection never exceeds; 2 when nothing is selected.
    int GetSelectedPathsSize();
    /// The press of the left button: the list handles it, then a drag of the selection may begin.
    void OnLButtonDown(unsigned nFlags, QPoint point);
    /// The release of the left button: only the list's own handling.
    void OnLButtonUp(unsigned nFlags, QPoint point);
    /// The item at a point of the list's client area, -1 for none.
    int HitTest(QPoint point) const;
    int GetItemCount() const;
    /// The LVIS_* bits of an item within `mask`.
    unsigned GetItemState(int item, unsigned mask) const;
    /// Sets the bits of `mask` to those of `state`; only LVIS_DROPHILITED can be set this way.
    bool SetItemState(int item, unsigned state, unsigned mask);

    /// The rows shown, in list order.
    FileListModel* Model() const { return m_model; }
    /// Looks up the icons of the rows that fit the list at its present size, before they are drawn.
    void LookUpIconsOnShow();
    /// The record of the item at a row; nullptr outside the list.
    const ListItemData* ItemData(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    // Drag and drop (transfer/gui).
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // Keys and opening items: transfer/gui/Keys.cpp and transfer/gui/OpenItems.cpp.
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    /// A right-click, the Menu key: transfer/gui/ContextMenu.cpp.
    void contextMenuEvent(QContextMenuEvent* event) override;

public:
    /// Backspace goes back (forward with Shift), Enter opens the selection, Delete deletes it to the
    /// trash (for good with Shift), F5 lists the location again. Shift counts as it is when the key is
    /// handled. Only the key code is used.
    void OnKeyDown(int nChar, int nRepCnt, int nFlags);
    /// Opens the selection, which the first click has already set.
    void OnLButtonDblClk(int nFlags, const QPoint& point);
    /// Opens the selected files one after the other in list order with their applications, then
    /// enters the first selected folder. Returns the number of selected folders.
    int OpenSelectedItem();

    // Editing, defined in transfer/gui: the clipboard, renaming in place, new folders, the context menu.

    /// The folder on show as a file-system location; empty when it is none (My Computer, the Recycle
    /// Bin).
    std::string CurrentFolderPath() const;
    /// Puts the selected files on the clipboard as the desktop's file managers do, for a copy or (with
    /// `cut`) a move, with the names shown as text. With nothing selected it does nothing; a selection
    /// that holds no files (drives, virtual folders) puts only the names there, and a cut of one does
    /// nothing.
    void CopySelectionToClipboard(bool cut);
    /// Pastes the clipboard's files into `target` (a folder's location; empty for the folder on show)
    /// as a drop would copy them; cut files are moved, and then taken off the clipboard.
    void PasteFromClipboard(const std::string& target = {});
    /// True when the clipboard holds files.
    bool ClipboardHasFiles() const;
    /// Whether the selection is one item that can be renamed: a file or folder of a file-system folder,
    /// not a drive. A video on a PSP stick under the console's name keeps it; its title is edited instead.
    bool CanRenameSelection() const;
    /// Starts renaming the selected item in place; false when it cannot be renamed.
    bool BeginRename();
    /// True while an item's name is being edited in place.
    bool IsRenaming() const { return state() == QAbstractItemView::EditingState; }
    /// Makes "新しいフォルダー" (or "新しいフォルダー (2)" ...) in the folder on show, shows it and starts
    /// its rename; false when nothing was made (the user has been told why).
    bool MakeNewFolderHere();
    /// The context menu for the selection, or for the folder on show when nothing is selected; each
    /// entry's object name names its command ("open", "openWith", "cut", "copy", "paste", "delete",
    /// "rename", "newFolder", "eject", "properties").
    std::unique_ptr<QMenu> MakeContextMenu();
    /// Carries out the command of an entry of MakeContextMenu's menu.
    void OnMenuCommand(const QAction* action);
    /// Shows the context menu at a point of the screen and carries out the entry chosen.
    void ShowContextMenu(QPoint globalPos);
    /// The rename typed into the editor: done once the editor has closed. Always true (the model
    /// keeps nothing: the list is listed again).
    bool OnRenameItem(int row, const QString& newName);

    // Live folders (browser/LiveUpdate.cpp). The location on show follows what any program does to it
    // without a navigation: rows come and go in place, the selection, the current item and the view's
    // place stay, and titles are read only for the videos that changed. A location that goes away is
    // left for the nearest one still there, and StatusText says why.

    /// Drives may have come or gone: My Computer is listed again, and a location on a drive no longer
    /// there is left. Called when the mount table changes, and by whoever changes the drives (tests).
    void OnDeviceChange();
    /// Takes in what the kernel has told of the folder on show and updates the list now.
    void OnFolderChange();
    /// How many times the location on show has been listed again in place (tests).
    int LiveListings() const { return m_liveListings; }

    /// Ejects a drive (0 for A): puts held title names back, writes out what is cached for it and
    /// unmounts it off the window's thread; EjectFinished tells the outcome, StatusText shows it. False
    /// when it cannot begin (no medium, another eject going on), which is told the same way.
    bool EjectDrive(int driveIndex);
    bool IsEjecting() const { return m_ejecting; }

    // Views (browser/ViewModes.cpp). Large icons are the list as made; the list view, and the details
    // view with its column header, are set up the first time they are chosen. The choice and the
    // sort order last as long as the list; the order holds in every view.

    void SetViewMode(FileView mode);
    FileView GetViewMode() const;
    /// The column header of the details view; nullptr until a view other than large icons is chosen.
    QHeaderView* DetailsHeader() const;
    /// Sorts the items by a column of the details view (DetailsColumn): another column ascending, the
    /// column sorted by already the other way round.
    void SortByColumn(int column);

signals:
    /// A navigation succeeded; `location` is the canonical location string (may be empty).
    void Navigated(const QString& location);
    /// プロパティ was chosen for the selection (or, with nothing selected, the folder on show).
    void PropertiesRequested();
    /// 取り出し was chosen for the removable drive at `location` ("P:\").
    void EjectRequested(const QString& location);

    /// Something the user should know that the list did of its own accord.
    void StatusText(const QString& text);
    /// An eject is over; `message` tells the user whether the stick can be pulled out, or why not.
    void EjectFinished(bool ejected, const QString& message);

public:
    CFileDropTarget m_dropTarget;
    platform::SystemImageList* m_largeImages = nullptr;
    platform::SystemImageList* m_smallImages = nullptr;
    std::string m_currentPath;
    LPITEMIDLIST m_currentIdList = nullptr;
    IMalloc* m_malloc = nullptr;
    std::unique_ptr<platform::IShellFolder> m_desktopFolder;
    HistoryNode* m_backStack = nullptr;
    HistoryNode* m_forwardStack = nullptr;
    SpecialFolderEntry* m_specialFolders = nullptr;

private:
    /// The focused item's label reaches below its cell: what it covers is painted again when it moves.
    void RepaintExpandedLabel();

    // Live folders.
    /// The host folder of the location on show; empty for a virtual one.
    std::string HostFolderOnShow() const;
    bool ShowsComputer() const;
    void FollowLocation();
    void OnLiveChanges(const FolderChangeSet& changes, bool drives);
    /// Lists the location again, in place.
    void UpdateLiveRows(const FolderChangeSet& changes);
    /// Goes to the nearest location still there, My Computer at last, and says why.
    void LeaveLostFolder(FolderLoss loss);
    void OnEjected(const platform::host::EjectOutcome& outcome, const QString& drive);

    // Drag and drop (transfer/gui).
    /// The path list of the selection, as long as it needs to be.
    std::string SelectedPathList();
    /// Runs the drag of a path list, pressed at `point`; true when another program took the drop.
    bool DoDragDrop(const std::string& pathList, QPoint point);
    /// The dragged items' icons and labels, and where the cursor holds them.
    QPixmap DragImage(QPoint point, QPoint* hotSpot) const;
    /// Hands the event being handled to the list's own handling.
    void Default();

    // Editing (transfer/gui).
    /// The keys of editing (Ctrl+C, X, V, A, F2, the Menu key, Shift+F10); true when it was one.
    bool OnEditKey(const QKeyEvent& event);
    /// Renames after the editor has closed, then shows the item under its new name.
    void CommitRename(const std::string& location, const std::string& newName, const QString& typed);
    /// Opens the editor on the selected console video with `text`, for its title.
    bool BeginTitleEdit(const QString& text);
    /// Stores the title typed for the console video at `location` off the window's thread, then shows
    /// it; a refusal says why and opens the editor again with what was typed.
    void CommitTitle(const std::string& location, const QString& typed);
    /// Shows the item whose parsing name is `location`, selected and current; its row, or -1.
    int SelectLocation(const std::string& location);
    /// Where the context menu's 貼り付け pastes: a selected folder, else the folder on show.
    std::string PasteTarget() const;
    /// The removable drive the context menu's 取り出し ejects ("P:\"); empty when none applies.
    std::string EjectTarget() const;

    QEvent* m_currentEvent = nullptr;      ///< the mouse event a handler is called for
    const QMimeData* m_dragData = nullptr; ///< what this list's drag going on offers
    bool m_droppedHere = false;            ///< the drag of this list ended on it

    SpecialFolderTable m_specialFolderTable;
    FileListModel* m_model = nullptr;
    LiveFolder* m_liveFolder = nullptr;
    int m_liveListings = 0;
    std::set<std::string> m_ownPassing; ///< items under this program's title renames at the last listing
    std::thread m_ejectThread;
    bool m_ejecting = false;
    ListViewModes* m_viewModes = nullptr;
};

/// The location string as the user sees it (UTF-16).
QString LocationToQString(const std::string& location);
/// Text from the user as a location string; nullopt when the code page cannot hold it.
std::optional<std::string> LocationFromQString(const QString& text);
