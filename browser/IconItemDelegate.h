#pragma once

#include <QStyledItemDelegate>

/// Paints an item of the large-icon view: the icon centred at the top of its cell and the text below
/// it, wrapped onto at most two lines (anywhere, when a name has no spaces) and elided only after that,
/// so that names like "MP_ROOT" or "M4V00001.MP4" show whole.
class IconItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    IconItemDelegate(QSize cellSize, QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QSize m_cellSize;
};
