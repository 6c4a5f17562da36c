#pragma once

#include "browser/ItemDetails.h"

#include <QAbstractItemView>
#include <QListView>
#include <QObject>
#include <QSize>

class CFileListCtrl;
class QAbstractItemDelegate;
class QHeaderView;
class QStandardItemModel;
class SmallIconDelegate;
class ThumbnailDelegate;
class ThumbnailPictures;

/// The views of the file list, in the order of the Views menu.
enum class FileView : int { Thumbnails, LargeIcons, List, Details };

/// What the file list needs for the views other than large icons: their delegate, the details view's
/// column header, and the large-icon settings to go back to exactly.
class ListViewModes final : public QObject {
    Q_OBJECT

public:
    explicit ListViewModes(CFileListCtrl* list);

    FileView Mode() const { return m_mode; }
    /// Sets the list up for a mode, all but the room above its items (the list's own business).
    void Apply(FileView mode);
    QHeaderView* Header() const { return m_header; }
    /// The height the header takes above the items in the details view, 0 in the others.
    int HeaderHeight() const;
    /// Sorts by a column; the column sorted by already turns round.
    void SortBy(int column);
    int SortColumn() const { return m_sortColumn; }
    bool SortDescending() const { return m_descending; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /// How the list looks with large icons, as it was made.
    struct IconSettings {
        QListView::ViewMode viewMode;
        QListView::Flow flow;
        bool wrapping;
        bool wordWrap;
        bool uniformItemSizes;
        QSize iconSize;
        QSize gridSize;
        int spacing;
        QAbstractItemView::ScrollMode horizontalScroll;
        QAbstractItemView::ScrollMode verticalScroll;
        QAbstractItemDelegate* delegate;
    };

    void PlaceHeader();
    void ApplyThumbnails();
    QSize ThumbnailCell() const;

    CFileListCtrl* m_list;
    IconSettings m_icons;
    SmallIconDelegate* m_delegate;
    ThumbnailPictures* m_pictures = nullptr;
    ThumbnailDelegate* m_thumbnailDelegate = nullptr;
    QStandardItemModel* m_columns;
    QHeaderView* m_header;
    QWidget* m_viewport;
    FileView m_mode = FileView::LargeIcons;
    int m_sortColumn = static_cast<int>(DetailsColumn::Name);
    bool m_descending = false;
};
