// What the cursor carries during a drag of the list: the dragged items as the list shows them, half
// transparent, held where they were pressed.
#include "browser/CFileListCtrl.h"

#include <QItemSelectionModel>
#include <QPainter>

namespace {

// Large enough for a good part of a selection, small enough not to hide what lies under the cursor.
constexpr int kMaxImageSide = 320;
constexpr qreal kOpacity = 0.6;

} // namespace

QPixmap CFileListCtrl::DragImage(QPoint point, QPoint* hotSpot) const {
    const QRect around(point - QPoint(kMaxImageSide / 2, kMaxImageSide / 2),
                       QSize(kMaxImageSide, kMaxImageSide));
    QRect bounds;
    QModelIndexList shown;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        const QRect cell = visualRect(index);
        if (cell.intersects(around) && cell.intersects(viewport()->rect())) {
            shown.append(index);
            bounds |= cell;
        }
    }
    bounds &= around;
    if (shown.isEmpty() || bounds.isEmpty()) {
        *hotSpot = QPoint(0, 0);
        return QPixmap();
    }
    const qreal ratio = devicePixelRatioF();
    QPixmap image(bounds.size() * ratio);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setOpacity(kOpacity);
    painter.translate(-bounds.topLeft());
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (const QModelIndex& index : shown) {
        option.rect = visualRect(index);
        option.state |= QStyle::State_Selected;
        itemDelegateForIndex(index)->paint(&painter, option, index);
    }
    painter.end();
    *hotSpot = point - bounds.topLeft();
    return image;
}
