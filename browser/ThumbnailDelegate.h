#pragma once

#include "browser/IconItemDelegate.h"

class FileListModel;
class ThumbnailPictures;

/// Paints an item of the thumbnail view as the large-icon view does, with its picture, when it has
/// one, in place of the icon, in a frame the size of the biggest picture.
class ThumbnailDelegate final : public IconItemDelegate {
    Q_OBJECT

public:
    ThumbnailDelegate(QSize cellSize, const FileListModel* model, const ThumbnailPictures* pictures,
                      QObject* parent);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    const FileListModel* m_model;
    const ThumbnailPictures* m_pictures;
};
