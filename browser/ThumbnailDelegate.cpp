#include "browser/ThumbnailDelegate.h"

#include "browser/FileListModel.h"
#include "browser/ThumbnailPictures.h"

#include <QPainter>

namespace {

constexpr int kPictureFramePadding = 2;
// An item without a picture shows its icon at the size a file manager gives icons beside pictures,
// not blown up to the picture's.
constexpr int kIconInFrame = 48;

} // namespace

ThumbnailDelegate::ThumbnailDelegate(QSize cellSize, const FileListModel* model,
                                     const ThumbnailPictures* pictures, QObject* parent)
    : IconItemDelegate(cellSize, parent), m_model(model), m_pictures(pictures) {}

void ThumbnailDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const {
    // Every item takes the picture's whole place, whatever the size of what it shows: the labels line up.
    const QSize box = option->decorationSize;
    IconItemDelegate::initStyleOption(option, index);
    option->decorationSize = box;
    const ListRow* row = m_model->Row(index.row());
    if (const QIcon* picture = row != nullptr ? m_pictures->Picture(*row) : nullptr) {
        option->icon = *picture;
        option->features |= QStyleOptionViewItem::HasDecoration;
    } else if (!option->icon.isNull()) {
        option->icon = QIcon(option->icon.pixmap(QSize(kIconInFrame, kIconInFrame)));
    }
}

void ThumbnailDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    // The frame holds the place of the picture, so that pictures and icons line up.
    const QSize box = option.decorationSize;
    const QRect frame(option.rect.left() + (option.rect.width() - box.width()) / 2 - kPictureFramePadding,
                      option.rect.top(), box.width() + 2 * kPictureFramePadding,
                      box.height() + 2 * kPictureFramePadding);
    painter->save();
    painter->setPen(option.palette.color(QPalette::Mid));
    painter->drawRect(frame.adjusted(0, 0, -1, -1));
    painter->restore();
    IconItemDelegate::paint(painter, option, index);
}
