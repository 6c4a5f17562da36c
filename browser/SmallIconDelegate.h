#pragma once

#include "browser/ItemDetails.h"

#include <QStyledItemDelegate>
#include <string>
#include <unordered_map>

class FileListModel;
class QHeaderView;

/// Paints an item of the list and details views: a small icon with the text beside it on one line; in
/// the details view, over the columns of the header, with the size, type and time of the item after
/// its name. Those are read for the rows drawn only, once each until the rows change.
class SmallIconDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    SmallIconDelegate(FileListModel* model, QObject* parent);

    /// The header whose columns to paint under; nullptr paints one cell (the list view).
    void SetHeader(QHeaderView* header) { m_header = header; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    /// The rename editor lies over the name, right of the icon.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    /// The text a column shows for a row (the name column: the row's text, a video's title).
    QString ColumnText(int row, DetailsColumn column) const;

private:
    const ItemDetails* Details(int row) const;
    /// Where the name is drawn in an item's rectangle: the first column, or the whole cell.
    QRect NameCell(const QRect& item) const;
    void PaintName(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                   const QRect& cell) const;

    FileListModel* m_model;
    QHeaderView* m_header = nullptr;
    mutable std::unordered_map<std::string, ItemDetails> m_details; ///< by parsing name
};
