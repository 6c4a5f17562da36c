#pragma once

#include "browser/ThumbnailCache.h"

#include <QByteArray>
#include <QCache>
#include <QIcon>
#include <QObject>
#include <QTimer>
#include <string>
#include <unordered_map>
#include <vector>

class CFileListCtrl;
class ThumbnailLoader;
struct ListRow;

/// The pictures of the thumbnail view. Whenever what is in sight may have changed (a scroll, a resize,
/// rows that come or go) it asks for the pictures of the items in sight that it does not have, and no
/// others; each one is drawn as it arrives. It keeps the last few hundred, so a folder of thousands of
/// videos does not hold thousands of pictures. Idle, and holding none, until the view is chosen.
class ThumbnailPictures final : public QObject {
    Q_OBJECT

public:
    /// Pictures kept at least; more when more items are in sight at once.
    static constexpr int kKeptPictures = 300;

    /// Works for `list`, keeping its pictures in the cache at `cacheRoot` (none when empty).
    ThumbnailPictures(CFileListCtrl* list, std::string cacheRoot);

    /// Begins with the view, or ends with it: then nothing is asked for, and the pictures are let go.
    void SetActive(bool active);
    bool IsActive() const { return m_active; }
    /// The picture of a row's item; nullptr while it has none (or it is not known yet): its icon shows.
    const QIcon* Picture(const ListRow& row) const;
    /// True when every picture asked for has arrived and nothing is left to ask for.
    bool IsSettled() const;
    /// Pictures held.
    int Held() const { return static_cast<int>(m_pictures.size()); }
    /// The rows in sight, first to last.
    std::vector<int> RowsInSight() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AskSoon();
    void AskForRowsInSight();
    void OnLoaded(const QByteArray& key, const QImage& picture);
    void ForgetRows(int first, int last);
    bool IsImageExtension(std::string_view extension) const;

    CFileListCtrl* m_list;
    ThumbnailLoader* m_loader;
    QTimer m_ask;
    // An entry with a null icon is an item known to have no picture.
    QCache<QByteArray, QIcon> m_pictures{kKeptPictures};
    std::unordered_map<QByteArray, int> m_asked; ///< the row each picture asked for was at
    std::vector<std::string> m_imageExtensions;
    bool m_active = false;
};
