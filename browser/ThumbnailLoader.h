#pragma once

#include "browser/ThumbnailCache.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QThreadPool>
#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

/// The picture of a file as the thumbnail view shows it, at most 128 pixels on each side: the one kept
/// in the desktop's thumbnail cache at `cacheRoot` while it is fresh, else one made from the file and
/// kept there (never for a file of the cache itself, nor with an empty root). Null when the file cannot
/// be read as a picture; that is noted in the cache's fail folder, so that it is not tried again until
/// the file changes. Runs on any thread.
QImage LoadThumbnail(const std::string& sourcePath, PictureKind kind, const std::string& cacheRoot);

/// The name of this program's folder among the failures of the cache ("kolva-1.0.0").
const char* ThumbnailFailFolder();

/// A picture wanted: the item it is for, and the file it is made from.
struct ThumbnailJob {
    QByteArray key;         ///< the item's parsing name
    std::string sourcePath; ///< host path of the picture's file
    PictureKind kind = PictureKind::None;
};

/// Makes pictures on a few threads of its own, never on the window's, and hands each one over on the
/// window's thread as it is made.
class ThumbnailLoader final : public QObject {
    Q_OBJECT

public:
    ThumbnailLoader(std::string cacheRoot, QObject* parent);
    /// Waits for the pictures being made; those not begun are dropped.
    ~ThumbnailLoader() override;
    ThumbnailLoader(const ThumbnailLoader&) = delete;
    ThumbnailLoader& operator=(const ThumbnailLoader&) = delete;

    /// The pictures wanted now, the first first. Those wanted before and not begun that are not among
    /// them are dropped; one being made is not made twice.
    void Want(std::vector<ThumbnailJob> jobs);
    /// Pictures wanted that have not been handed over yet.
    size_t Pending() const;
    const std::string& CacheRoot() const { return m_cacheRoot; }

signals:
    /// The picture of an item; null when it has none (its icon stays).
    void Loaded(const QByteArray& key, const QImage& picture);

private:
    void Work();

    const std::string m_cacheRoot;
    QThreadPool m_pool;
    mutable std::mutex m_mutex;
    std::deque<ThumbnailJob> m_queue; // guarded by m_mutex, as are the rest
    std::set<QByteArray> m_taken;     // begun and not handed over yet
    int m_workers = 0;
    bool m_stopping = false;
};
