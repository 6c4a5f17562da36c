#include "browser/CFileListCtrl.h"

#include "browser/FolderListing.h"
#include "browser/IconItemDelegate.h"
#include "browser/LiveFolder.h"
#include "browser/ShellNames.h"
#include "platform/CodePage.h"
#include "platform/qt/SystemImageList.h"
#include "transfer/HeldRenames.h"

#include <QPainter>
#include <algorithm>
#include <utility>

CFileListCtrl::CFileListCtrl(QWidget* parent) : QListView(parent) {
    m_malloc = platform::SHGetMalloc();
    platform::SHGetDesktopFolder(&m_desktopFolder);
    m_specialFolderTable = MakeSpecialFolderTable(m_malloc);
    m_specialFolders = m_specialFolderTable.data();
    platform::InstallIconIndexService(&platform::SystemImageList::Instance());

    // Large icons, kept in the model's order; the view never changes.
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setWordWrap(true);
    setIconSize(QSize(32, 32));
    // The spacing of large icons: room for a name on two lines below each icon.
    const QSize cell(76, 32 + 6 + 2 * fontMetrics().height() + 4);
    setGridSize(cell);
    setUniformItemSizes(true);
    setItemDelegate(new IconItemDelegate(cell - QSize(2, 2), this));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Drags are begun and drops taken by the list's own handlers (transfer/gui), never by the view's.
    setDragEnabled(false);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setFrameShape(QFrame::StyledPanel);
    m_model = new FileListModel(this);
    m_model->SetIconLookUp([this](const ListRow& row) { return RowIcon(m_currentIdList, row); });
    m_model->SetRenamer([this](int row, const QString& name) { return OnRenameItem(row, name); });
    setModel(m_model);
    // A rename begins only by F2 or the context menu, never by a click (transfer/gui).
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liveFolder = new LiveFolder(
        [this](const FolderChangeSet& changes, bool drives) { OnLiveChanges(changes, drives); }, this);
}

CFileListCtrl::~CFileListCtrl() {
    // An unmount is not left half done; its answer has nobody to go to.
    if (m_ejectThread.joinable()) {
        m_ejectThread.join();
    }
    // Records go before the allocator they free into is let go.
    m_model->Clear();
    m_largeImages = nullptr;
    m_smallImages = nullptr;
    ClearHistory(&m_backStack);
    ClearHistory(&m_forwardStack);
    FreeSpecialFolderTable(m_malloc, m_specialFolderTable);
    m_malloc->Free(m_currentIdList);
    m_currentIdList = nullptr;
    m_desktopFolder.reset();
}

void CFileListCtrl::LookUpIconsOnShow() {
    // Rows go left to right and wrap, a cell of the grid each; a line cut off at the bottom shows.
    const QSize cell = gridSize();
    const int columns = std::max(1, viewport()->width() / cell.width());
    const int lines = (viewport()->height() + cell.height() - 1) / cell.height();
    m_model->LookUpIcons(columns * std::max(1, lines));
}

int CFileListCtrl::NavigateTo(std::string location) {
    return NavigateTo(std::move(location), std::nullopt);
}

int CFileListCtrl::NavigateTo(std::string location, std::optional<FolderListing> listedAhead) {
    // A listing of the folder whose title names are held for a receiver would show the titles: they go
    // back first. Should the location name that folder in a way only the listing finds, it is listed
    // again once they are back.
    RestoreHeldRenamesAt(location.empty() ? m_currentPath : location);
    std::optional<FolderListing> listing = std::move(listedAhead);
    const BrowseContext context{m_malloc, m_desktopFolder.get(), m_specialFolders};
    if (!listing) {
        listing = ListLocation(context, location, m_currentPath);
    }
    if (listing && RestoreHeldRenamesAt(listing->location)) {
        listing = ListLocation(context, std::move(location), m_currentPath);
    }
    if (!listing) {
        return -1;
    }
    // The location's list first: the rows' icons are looked up against it as they are drawn.
    SetCurrentIdList(listing->idList.release());
    m_model->ResetRows(std::move(listing->rows));
    m_currentPath = std::move(listing->location);
    if (m_largeImages == nullptr) {
        m_largeImages = &platform::SystemImageList::Instance();
        m_model->SetImageList(m_largeImages);
    }
    if (m_smallImages == nullptr) {
        m_smallImages = &platform::SystemImageList::Instance();
    }
    FollowLocation();
    emit Navigated(LocationToQString(m_currentPath));
    return 0;
}

void CFileListCtrl::paintEvent(QPaintEvent* event) {
    QListView::paintEvent(event);
    // As the system's list shows it: the focused, selected item's whole label, over the items below.
    const QModelIndex current = currentIndex();
    auto* delegate = qobject_cast<IconItemDelegate*>(itemDelegate());
    if (!hasFocus() || delegate == nullptr || !current.isValid() || !selectionModel()->isSelected(current)) {
        return;
    }
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(current);
    option.state |= QStyle::State_Selected | QStyle::State_HasFocus;
    QPainter painter(viewport());
    delegate->PaintExpandedLabel(&painter, option, current);
}

void CFileListCtrl::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    RepaintExpandedLabel();
}

void CFileListCtrl::selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    QListView::selectionChanged(selected, deselected);
    RepaintExpandedLabel();
}

void CFileListCtrl::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    RepaintExpandedLabel();
}

void CFileListCtrl::focusOutEvent(QFocusEvent* event) {
    QListView::focusOutEvent(event);
    RepaintExpandedLabel();
}

void CFileListCtrl::RepaintExpandedLabel() {
    viewport()->update();
}

std::string CFileListCtrl::GetCurrentPath() const {
    return m_currentPath;
}

void CFileListCtrl::SetCurrentIdList(LPITEMIDLIST idList) {
    if (m_currentIdList != nullptr) {
        m_malloc->Free(m_currentIdList);
    }
    m_currentIdList = idList;
}

LPITEMIDLIST CFileListCtrl::FindLastId(LPCITEMIDLIST list) const {
    return ::FindLastId(list);
}

unsigned CFileListCtrl::GetIdListSize(LPCITEMIDLIST list) const {
    return ::GetIdListSize(list);
}

LPITEMIDLIST CFileListCtrl::CopyIdList(LPCITEMIDLIST list) const {
    return ::CopyIdList(m_malloc, list);
}

int CFileListCtrl::CompareIdLists(LPCITEMIDLIST a, LPCITEMIDLIST b) const {
    return ::CompareIdLists(a, b);
}

LPITEMIDLIST CFileListCtrl::ConcatIdLists(LPCITEMIDLIST parent, LPCITEMIDLIST child) const {
    return ::ConcatIdLists(m_malloc, parent, child);
}

LPITEMIDLIST CFileListCtrl::ParseLocation(std::string location) const {
    return ::ParseLocation(m_desktopFolder.get(), std::move(location));
}

std::string CFileListCtrl::GetLocationName(LPCITEMIDLIST list) const {
    return ::GetLocationName(m_specialFolders, list);
}

std::string CFileListCtrl::GetChildPath(LPCITEMIDLIST child, platform::STRRET& name) const {
    return ::GetChildPath(m_malloc, child, name);
}

void CFileListCtrl::PushHistory(HistoryNode** stack, std::string path) {
    ::PushHistory(stack, std::move(path));
}

std::string CFileListCtrl::PopHistory(HistoryNode** stack) {
    return ::PopHistory(stack);
}

void CFileListCtrl::ClearHistory(HistoryNode** stack) {
    ::ClearHistory(stack);
}

const ListItemData* CFileListCtrl::ItemData(int row) const {
    const ListRow* found = m_model->Row(row);
    return found != nullptr ? &found->data : nullptr;
}

QString LocationToQString(const std::string& location) {
    const std::optional<std::u16string> wide = platform::AnsiToWide(location);
    return wide ? QString::fromStdU16String(*wide) : QString();
}

std::optional<std::string> LocationFromQString(const QString& text) {
    const std::u16string wide = text.toStdU16String();
    std::string ansi = platform::WideToAnsi(wide);
    if (platform::AnsiToWide(ansi) != wide) {
        return std::nullopt;
    }
    return ansi;
}
