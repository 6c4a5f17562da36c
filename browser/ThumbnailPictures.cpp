#include "browser/ThumbnailPictures.h"

#include "browser/CFileListCtrl.h"
#include "browser/ThumbnailLoader.h"
#include "platform/PathMap.h"

#include <QEvent>
#include <QImageReader>
#include <QPixmap>
#include <QScrollBar>
#include <algorithm>

ThumbnailPictures::ThumbnailPictures(CFileListCtrl* list, std::string cacheRoot)
    : QObject(list), m_list(list), m_loader(new ThumbnailLoader(std::move(cacheRoot), this)) {
    m_ask.setSingleShot(true);
    m_ask.setInterval(0);
    connect(&m_ask, &QTimer::timeout, this, &ThumbnailPictures::AskForRowsInSight);
    connect(m_loader, &ThumbnailLoader::Loaded, this, &ThumbnailPictures::OnLoaded);
    connect(list->verticalScrollBar(), &QScrollBar::valueChanged, this, &ThumbnailPictures::AskSoon);
    connect(list->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ThumbnailPictures::AskSoon);
    FileListModel* model = list->Model();
    // Another folder, or this one listed again: its files may have changed since their pictures came.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        m_pictures.clear();
        AskSoon();
    });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) { ForgetRows(first, last); });
    connect(model, &QAbstractItemModel::rowsRemoved, this, &ThumbnailPictures::AskSoon);
    connect(model, &QAbstractItemModel::rowsInserted, this, &ThumbnailPictures::AskSoon);
    connect(model, &QAbstractItemModel::layoutChanged, this, &ThumbnailPictures::AskSoon);
    list->viewport()->installEventFilter(this);
    // The types Qt reads, by the extensions they go by; which files are images is told by name alone.
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        m_imageExtensions.push_back(format.toLower().toStdString());
    }
}

void ThumbnailPictures::SetActive(bool active) {
    m_active = active;
    if (active) {
        AskSoon();
        return;
    }
    m_ask.stop();
    m_loader->Want({});
    m_pictures.clear();
}

const QIcon* ThumbnailPictures::Picture(const ListRow& row) const {
    const QIcon* picture = m_pictures.object(QByteArray::fromStdString(row.data.parsingName));
    return picture != nullptr && !picture->isNull() ? picture : nullptr;
}

bool ThumbnailPictures::IsSettled() const {
    return !m_ask.isActive() && m_loader->Pending() == 0;
}

bool ThumbnailPictures::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        AskSoon();
    }
    return QObject::eventFilter(watched, event);
}

void ThumbnailPictures::AskSoon() {
    // Once for all the changes of one turn of the event loop, when the view has laid its items out.
    if (m_active) {
        m_ask.start();
    }
}

std::vector<int> ThumbnailPictures::RowsInSight() const {
    std::vector<int> rows;
    const FileListModel* model = m_list->Model();
    const int count = model->rowCount();
    const QRect sight = m_list->viewport()->rect();
    if (count == 0 || sight.isEmpty()) {
        return rows;
    }
    // The view lays its items out line by line in their order: the first in sight is found by halves.
    int low = 0;
    int high = count;
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (m_list->visualRect(model->index(middle)).bottom() < sight.top()) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    for (int row = low; row < count; ++row) {
        const QRect item = m_list->visualRect(model->index(row));
        if (item.top() > sight.bottom()) {
            break;
        }
        if (item.intersects(sight)) {
            rows.push_back(row);
        }
    }
    return rows;
}

void ThumbnailPictures::AskForRowsInSight() {
    if (!m_active) {
        return;
    }
    const std::vector<int> rows = RowsInSight();
    // Every item in sight stays held while it is.
    m_pictures.setMaxCost(std::max(kKeptPictures, 2 * static_cast<int>(rows.size())));
    std::vector<ThumbnailJob> jobs;
    m_asked.clear();
    const auto isImage = [this](std::string_view extension) { return IsImageExtension(extension); };
    for (const int row : rows) {
        const ListRow* item = m_list->Model()->Row(row);
        QByteArray key = QByteArray::fromStdString(item->data.parsingName);
        if (m_pictures.contains(key)) {
            continue;
        }
        const PictureSource source = FindPictureSource(item->data, isImage);
        if (source.kind == PictureKind::None) {
            continue;
        }
        // A video without its thumbnail beside it keeps its icon, as does a name no host path has.
        std::optional<std::string> path = platform::ToHostPath(source.location);
        if (!path) {
            m_pictures.insert(key, new QIcon());
            continue;
        }
        m_asked[key] = row;
        jobs.push_back({std::move(key), std::move(*path), source.kind});
    }
    m_loader->Want(std::move(jobs));
}

void ThumbnailPictures::OnLoaded(const QByteArray& key, const QImage& picture) {
    if (!m_active) {
        return;
    }
    m_pictures.insert(key, picture.isNull() ? new QIcon() : new QIcon(QPixmap::fromImage(picture)));
    // Only its item is painted again, if it is still where it was asked for.
    const auto asked = m_asked.find(key);
    const ListRow* item = asked != m_asked.end() ? m_list->Model()->Row(asked->second) : nullptr;
    if (item != nullptr && item->data.parsingName == key.toStdString()) {
        m_list->update(m_list->Model()->index(asked->second));
    } else {
        m_list->viewport()->update();
    }
}

void ThumbnailPictures::ForgetRows(int first, int last) {
    // A file that comes back under the same name is pictured afresh.
    for (int row = first; row <= last; ++row) {
        if (const ListRow* item = m_list->Model()->Row(row)) {
            m_pictures.remove(QByteArray::fromStdString(item->data.parsingName));
        }
    }
}

bool ThumbnailPictures::IsImageExtension(std::string_view extension) const {
    return std::find(m_imageExtensions.begin(), m_imageExtensions.end(), extension) !=
           m_imageExtensions.end();
}
