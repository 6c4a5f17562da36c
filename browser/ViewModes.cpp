/*
 * Switches one file list between thumbnails, large icons, list and details by rewriting its
 * QListView properties and swapping its item delegate. CFileListCtrl creates the ListViewModes
 * helper on first need; SetViewMode then runs Apply, reserves the header's height above the items
 * and lays them out again. The helper records the list's settings when it is constructed, so it
 * has to be made before a mode has altered them. Sorting changes the model's row order, which
 * Apply leaves alone, so it lasts across mode changes.
 */
#include "browser/ViewModes.h"

#include "browser/CFileListCtrl.h"
#include "browser/SmallIconDelegate.h"
#include "browser/ThumbnailDelegate.h"
#include "browser/ThumbnailPictures.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <array>

namespace {

// Indexed by the section number that a header click passes on to SortBy, which casts it to
// DetailsColumn; the titles must therefore stay in that enum's order.
constexpr std::array<const char*, kDetailsColumnCount> kColumnTitles = {"名前", "サイズ", "種類", "更新日時"};
constexpr std::array<int, kDetailsColumnCount> kColumnWidths = {200, 80, 120, 120};
// A cell of the thumbnail view: the biggest picture of the cache's normal size in its frame, with
// room around it and a name on two lines below.
constexpr int kThumbnailFrame = ThumbnailPixels(ThumbnailSize::Normal) + 4;
constexpr int kThumbnailCellWidth = kThumbnailFrame + 16;

} // namespace

// m_icons has to capture the delegate and geometry while the list still has its own. m_columns
// never gets rows: it only feeds titles to the header, which is a child of the list and not of the
// viewport.
ListViewModes::ListViewModes(CFileListCtrl* list)
    : QObject(list), m_list(list), m_icons{list->viewMode(),
                                           list->flow(),
                                           list->isWrapping(),
                                           list->wordWrap(),
                                           list->uniformItemSizes(),
                                           list->iconSize(),
                                           list->gridSize(),
                                           list->spacing(),
                                           list->horizontalScrollMode(),
                                           list->verticalScrollMode(),
                                           list->itemDelegate()},
      m_delegate(new SmallIconDelegate(list->Model(), this)), m_columns(new QStandardItemModel(0, 4, this)),
      m_header(new QHeaderView(Qt::Horizontal, list)), m_viewport(list->viewport()) {
    for (int column = 0; column < kDetailsColumnCount; ++column) {
        m_columns->setHorizontalHeaderItem(column,
                                           new QStandardItem(QString::fromUtf8(kColumnTitles[column])));
    }
    m_header->setObjectName(QStringLiteral("detailsHeader"));
    m_header->setModel(m_columns);
    // Without this QHeaderView emits no sectionClicked, and a click on a title would not sort.
    m_header->setSectionsClickable(true);
    m_header->setSectionsMovable(false);
    m_header->setHighlightSections(false);
    m_header->setStretchLastSection(false);
    m_header->setSortIndicatorShown(true);
    m_header->setSortIndicator(m_sortColumn, Qt::AscendingOrder);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The sections exist only once the model is set, and sectionResized is not connected yet, so
    // these widths trigger no layout of the list.
    for (int column = 0; column < kDetailsColumnCount; ++column) {
        m_header->resizeSection(column, kColumnWidths[column]);
    }
    m_header->hide();
    connect(m_header, &QHeaderView::sectionClicked, list, &CFileListCtrl::SortByColumn);
    connect(m_header, &QHeaderView::sectionResized, list, [this] {
        if (m_mode == FileView::Details) {
            m_list->doItemsLayout();
            m_list->viewport()->update();
        }
    });
    // The header scrolls sideways with the rows under it.
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, m_header, &QHeaderView::setOffset);
    m_viewport->installEventFilter(this);
}

int ListViewModes::HeaderHeight() const {
    return m_mode == FileView::Details ? m_header->sizeHint().height() : 0;
}

void ListViewModes::Apply(FileView mode) {
    // Set first because HeaderHeight, PlaceHeader and the sectionResized handler all decide by
    // m_mode.
    m_mode = mode;
    m_header->setVisible(mode == FileView::Details);
    m_delegate->SetHeader(mode == FileView::Details ? m_header : nullptr);
    if (m_pictures != nullptr && mode != FileView::Thumbnails) {
        m_pictures->SetActive(false);
    }
    switch (mode) {
    case FileView::Thumbnails:
        ApplyThumbnails();
        break;
    case FileView::LargeIcons:
        m_list->setItemDelegate(m_icons.delegate);
        // The view mode goes before the rest: QListView adjusts properties not yet set explicitly
        // to suit it, and the calls that follow settle each one.
        m_list->setViewMode(m_icons.viewMode);
        m_list->setFlow(m_icons.flow);
        m_list->setWrapping(m_icons.wrapping);
        m_list->setWordWrap(m_icons.wordWrap);
        m_list->setUniformItemSizes(m_icons.uniformItemSizes);
        m_list->setIconSize(m_icons.iconSize);
        m_list->setGridSize(m_icons.gridSize);
        m_list->setSpacing(m_icons.spacing);
        m_list->setHorizontalScrollMode(m_icons.horizontalScroll);
        m_list->setVerticalScrollMode(m_icons.verticalScroll);
        break;
    case FileView::List:
    case FileView::Details: {
        const bool details = mode == FileView::Details;
        m_list->setItemDelegate(m_delegate);
        m_list->setViewMode(QListView::ListMode);
        // The list view runs its items down in columns and scrolls sideways; details one row each.
        m_list->setFlow(QListView::TopToBottom);
        m_list->setWrapping(!details);
        m_list->setWordWrap(false);
        // With uniform sizes QListView takes one item's size for all; the list view leaves this
        // off so that items can differ in width.
        m_list->setUniformItemSizes(details);
        m_list->setIconSize(QSize(16, 16));
        // An empty size turns the grid off; otherwise the cells of the previous mode would still
        // dictate the item size.
        m_list->setGridSize(QSize());
        m_list->setSpacing(details ? 0 : 1);
        m_list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
        m_list->setVerticalScrollMode(details ? QAbstractItemView::ScrollPerItem : m_icons.verticalScroll);
        break;
    }
    }
    // The modes change the list's geometry only; its movement and resize mode stay as they were made.
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    // On entering details the margin is not reserved yet, so the header lands too high here; the
    // viewport's move or resize after SetViewMode sets the margin places it again.
    PlaceHeader();
}

// Follows the list's font: with a line height of 15 the cell is kThumbnailFrame + 6 + 30 + 4, or
// 40 pixels taller than the frame.
QSize ListViewModes::ThumbnailCell() const {
    return {kThumbnailCellWidth, kThumbnailFrame + 6 + 2 * m_list->fontMetrics().height() + 4};
}

void ListViewModes::ApplyThumbnails() {
    if (m_pictures == nullptr) {
        // Made the first time the view is chosen: until then no thread is started, nothing read.
        m_pictures = new ThumbnailPictures(m_list, ThumbnailCacheRoot());
        m_thumbnailDelegate =
            new ThumbnailDelegate(ThumbnailCell() - QSize(2, 2), m_list->Model(), m_pictures, this);
    }
    m_list->setItemDelegate(m_thumbnailDelegate);
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(true);
    m_list->setWordWrap(true);
    m_list->setUniformItemSizes(true);
    const int pixels = ThumbnailPixels(ThumbnailSize::Normal);
    m_list->setIconSize(QSize(pixels, pixels));
    m_list->setGridSize(ThumbnailCell());
    m_list->setSpacing(m_icons.spacing);
    m_list->setHorizontalScrollMode(m_icons.horizontalScroll);
    m_list->setVerticalScrollMode(m_icons.verticalScroll);
    // Last, so that the pictures start work with the thumbnail settings already in place.
    m_pictures->SetActive(true);
}

void ListViewModes::SortBy(int column) {
    if (column < 0 || column >= kDetailsColumnCount) {
        return;
    }
    // After size ascending, size again gives descending and a third time ascending; changing to
    // another column starts ascending whatever the direction was.
    m_descending = column == m_sortColumn ? !m_descending : false;
    m_sortColumn = column;
    // Set from the members so that the arrow is also right when the sort did not come from a click
    // on the header.
    m_header->setSortIndicator(column, m_descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    const auto sortColumn = static_cast<DetailsColumn>(column);
    // Column and direction are captured by value, so the function needs nothing from this object
    // when the model calls it.
    m_list->Model()->SetRowOrder([sortColumn, descending = m_descending](const std::vector<ListRow>& rows) {
        return SortedRowOrder(rows, sortColumn, descending);
    });
    if (m_list->currentIndex().isValid()) {
        m_list->scrollTo(m_list->currentIndex());
    }
}

void ListViewModes::PlaceHeader() {
    if (m_mode != FileView::Details) {
        return;
    }
    // This rectangle is in the list's coordinates, as the header's is: with a viewport top of 24
    // and a height of 24 the header starts at 0.
    const QRect viewport = m_list->viewport()->geometry();
    const int height = m_header->sizeHint().height();
    m_header->setGeometry(viewport.left(), viewport.top() - height, viewport.width(), height);
    m_header->setOffset(m_list->horizontalScrollBar()->value());
}

bool ListViewModes::eventFilter(QObject* watched, QEvent* event) {
    // The viewport has events while the list is being destroyed, when the list must not be asked for it.
    if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && watched == m_viewport) {
        PlaceHeader();
    }
    // The event is only observed; the base returns false, so the viewport still handles it.
    return QObject::eventFilter(watched, event);
}

void CFileListCtrl::SetViewMode(FileView mode) {
    if (m_viewModes == nullptr) {
        if (mode == FileView::LargeIcons) {
            return; // the list as made
        }
        m_viewModes = new ListViewModes(this);
    }
    m_viewModes->Apply(mode);
    // Must follow Apply, since the height depends on the new mode; outside details it is 0, which
    // removes the margin again.
    setViewportMargins(0, m_viewModes->HeaderHeight(), 0, 0);
    doItemsLayout();
    if (currentIndex().isValid()) {
        scrollTo(currentIndex());
    }
}

FileView CFileListCtrl::GetViewMode() const {
    return m_viewModes != nullptr ? m_viewModes->Mode() : FileView::LargeIcons;
}

QHeaderView* CFileListCtrl::DetailsHeader() const {
    return m_viewModes != nullptr ? m_viewModes->Header() : nullptr;
}

void CFileListCtrl::SortByColumn(int column) {
    if (m_viewModes == nullptr) {
        // Sorting works before any other view was chosen: the new helper stays in LargeIcons with
        // its header hidden, so the list looks the same.
        m_viewModes = new ListViewModes(this);
    }
    m_viewModes->SortBy(column);
}
