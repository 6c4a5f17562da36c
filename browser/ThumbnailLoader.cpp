#include "browser/ThumbnailLoader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QThread>
#include <algorithm>

namespace {

constexpr int kThumbnailBox = ThumbnailPixels(ThumbnailSize::Normal);

QString HostPathString(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

StoredThumbnailKeys KeysOf(const QImage& image) {
    return {image.text(QStringLiteral("Thumb::URI")).toStdString(),
            image.text(QStringLiteral("Thumb::MTime")).toStdString(),
            image.text(QStringLiteral("Thumb::Size")).toStdString()};
}

// A picture kept in the cache, when it is there and of the file as it is now.
QImage ReadKept(const std::string& path, const std::string& uri, const ThumbnailSourceFacts& facts) {
    QFile file(HostPathString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QImageReader reader(&file, "png");
    reader.setAutoDetectImageFormat(false);
    QImage kept = reader.read();
    return !kept.isNull() && IsFreshThumbnail(KeysOf(kept), uri, facts) ? kept : QImage();
}

// The picture of a file at most the size of a thumbnail. `unreadable` tells a file whose bytes are no
// picture this program can read, as opposed to one that could not be read at all.
QImage Decode(const std::string& sourcePath, PictureKind kind, bool* unreadable = nullptr) {
    QImageReader reader(HostPathString(sourcePath));
    if (kind == PictureKind::ConsoleThumbnail) {
        // The console's thumbnails are JPEG whatever their extension says.
        reader.setFormat("jpeg");
        reader.setAutoDetectImageFormat(false);
    }
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    const QSize box(kThumbnailBox, kThumbnailBox);
    // A JPEG decodes straight to a fraction of its size, much faster than whole and then scaled.
    if (full.isValid() && (full.width() > box.width() || full.height() > box.height())) {
        reader.setScaledSize(full.scaled(box, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    }
    QImage picture = reader.read();
    if (unreadable != nullptr) {
        *unreadable = picture.isNull() && (reader.error() == QImageReader::InvalidDataError ||
                                           reader.error() == QImageReader::UnsupportedFormatError);
    }
    if (!picture.isNull() && (picture.width() > box.width() || picture.height() > box.height())) {
        picture = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    return picture;
}

void Keep(QImage image, const std::string& path, const std::string& uri, const ThumbnailSourceFacts& facts) {
    image.setText(QStringLiteral("Thumb::URI"), QString::fromStdString(uri));
    image.setText(QStringLiteral("Thumb::MTime"), QString::number(facts.mtime));
    image.setText(QStringLiteral("Thumb::Size"), QString::number(facts.size));
    image.setText(QStringLiteral("Software"), QStringLiteral("KOLVA"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (writer.write(image)) {
        StoreThumbnailFile(path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    }
}

} // namespace

const char* ThumbnailFailFolder() {
    return "kolva-" KOLVA_VERSION;
}

QImage LoadThumbnail(const std::string& sourcePath, PictureKind kind, const std::string& cacheRoot) {
    const std::optional<ThumbnailSourceFacts> facts = ReadThumbnailSourceFacts(sourcePath);
    if (!facts || kind == PictureKind::None) {
        return {};
    }
    // The cache's own pictures are shown as they are, and never kept in it again.
    if (cacheRoot.empty() || IsInThumbnailCache(cacheRoot, sourcePath)) {
        return Decode(sourcePath, kind);
    }
    const std::string uri = ThumbnailUri(sourcePath);
    const std::string keptPath = ThumbnailPath(cacheRoot, ThumbnailSize::Normal, uri);
    if (QImage kept = ReadKept(keptPath, uri, *facts); !kept.isNull()) {
        return kept;
    }
    const std::string failPath = FailedThumbnailPath(cacheRoot, ThumbnailFailFolder(), uri);
    if (!ReadKept(failPath, uri, *facts).isNull()) {
        return {};
    }
    bool unreadable = false;
    QImage picture = Decode(sourcePath, kind, &unreadable);
    if (picture.isNull()) {
        // A file that could not be read at all (gone, no right to it, a stick pulled out) is tried
        // again the next time.
        if (!unreadable) {
            return {};
        }
        QImage failed(1, 1, QImage::Format_ARGB32);
        failed.fill(Qt::transparent);
        Keep(failed, failPath, uri, *facts);
        return {};
    }
    Keep(picture, keptPath, uri, *facts);
    return picture;
}

ThumbnailLoader::ThumbnailLoader(std::string cacheRoot, QObject* parent)
    : QObject(parent), m_cacheRoot(std::move(cacheRoot)) {
    // Reading a stick is most of the work; a few threads keep it busy without taking every core.
    m_pool.setMaxThreadCount(std::clamp(QThread::idealThreadCount(), 1, 4));
}

ThumbnailLoader::~ThumbnailLoader() {
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_queue.clear();
    }
    m_pool.waitForDone();
}

void ThumbnailLoader::Want(std::vector<ThumbnailJob> jobs) {
    const std::lock_guard lock(m_mutex);
    m_queue.clear();
    for (ThumbnailJob& job : jobs) {
        if (m_taken.count(job.key) == 0) {
            m_queue.push_back(std::move(job));
        }
    }
    while (m_workers < m_pool.maxThreadCount() && static_cast<size_t>(m_workers) < m_queue.size()) {
        ++m_workers;
        m_pool.start([this] { Work(); });
    }
}

size_t ThumbnailLoader::Pending() const {
    const std::lock_guard lock(m_mutex);
    return m_queue.size() + m_taken.size();
}

void ThumbnailLoader::Work() {
    std::unique_lock lock(m_mutex);
    while (!m_stopping && !m_queue.empty()) {
        ThumbnailJob job = std::move(m_queue.front());
        m_queue.pop_front();
        m_taken.insert(job.key);
        lock.unlock();
        const QImage picture = LoadThumbnail(job.sourcePath, job.kind, m_cacheRoot);
        // Handed over on the window's thread; the destructor waits for this thread before the object
        // goes, and the call then goes with it.
        QMetaObject::invokeMethod(
            this,
            [this, key = job.key, picture] {
                {
                    const std::lock_guard handed(m_mutex);
                    m_taken.erase(key);
                }
                emit Loaded(key, picture);
            },
            Qt::QueuedConnection);
        lock.lock();
    }
    --m_workers;
}
