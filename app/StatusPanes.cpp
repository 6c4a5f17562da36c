#include "app/StatusPanes.h"

#include "app/SizeTexts.h"
#include "browser/CFileListCtrl.h"
#include "platform/ItemFacts.h"
#include "platform/Volumes.h"
#include "platform/linux/VolumeOfPath.h"

#include <QLabel>
#include <QStatusBar>
#include <algorithm>

namespace {

QLabel* AddPane(QStatusBar* statusBar, const char* name) {
    auto* pane = new QLabel(statusBar);
    pane->setObjectName(QString::fromLatin1(name));
    pane->setContentsMargins(6, 0, 6, 0);
    pane->setVisible(false);
    statusBar->addPermanentWidget(pane);
    return pane;
}

void SetPane(QLabel* pane, const QString& text) {
    pane->setText(text);
    pane->setVisible(!text.isEmpty());
}

// The free bytes of the drive that holds a file-system location.
std::optional<uint64_t> FreeBytesAt(const std::string& location) {
    const int drive = platform::host::DriveOfLocation(location);
    if (drive < 0) {
        return std::nullopt;
    }
    const std::string root{static_cast<char>('A' + drive), ':', '\\'};
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t freeClusters = 0;
    if (!platform::GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, nullptr)) {
        return std::nullopt;
    }
    return uint64_t{freeClusters} * sectorsPerCluster * bytesPerSector;
}

} // namespace

CStatusPanes::CStatusPanes(QStatusBar* statusBar, CFileListCtrl* list)
    : QObject(statusBar), m_statusBar(statusBar), m_list(list) {
    m_countPane = AddPane(statusBar, "countPane");
    m_sizePane = AddPane(statusBar, "sizePane");
    m_freePane = AddPane(statusBar, "freePane");
    for (QTimer* timer : {&m_rowsTimer, &m_updateTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(0);
    }
    connect(&m_rowsTimer, &QTimer::timeout, this, &CStatusPanes::ReadRows);
    connect(&m_updateTimer, &QTimer::timeout, this, &CStatusPanes::UpdateTexts);

    QAbstractItemModel* model = list->model();
    connect(model, &QAbstractItemModel::modelReset, this, &CStatusPanes::OnRowsChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &CStatusPanes::OnRowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &CStatusPanes::OnRowsChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, &CStatusPanes::OnRowsChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &CStatusPanes::OnRowsChanged);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex&, const QModelIndex&, const QList<int>& roles) {
                // An icon looked up or a row lit as a drop target changes nothing counted.
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole)) {
                    OnRowsChanged();
                }
            });
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, &m_updateTimer,
            qOverload<>(&QTimer::start));
}

CStatusPanes::~CStatusPanes() = default;

QString CStatusPanes::CountText() const {
    return m_countPane->text();
}

QString CStatusPanes::SizeText() const {
    return m_sizePane->text();
}

QString CStatusPanes::FreeText() const {
    return m_freePane->text();
}

std::string CStatusPanes::FileSystemLocation() const {
    char path[platform::MAX_PATH] = {};
    if (m_list->m_currentIdList == nullptr ||
        !platform::SHGetPathFromIDListA(m_list->m_currentIdList, path)) {
        return {};
    }
    return path;
}

void CStatusPanes::OnRowsChanged() {
    // Until the rows are read again, the running totals are of the rows as they are now, with what is
    // known of their sizes: a new file counts once it is read, and the panes do not blink meanwhile.
    // Another location's sizes are not shown for these rows.
    m_location = FileSystemLocation();
    SumRows();
    m_updateTimer.start();
    m_rowsTimer.start();
}

void CStatusPanes::ReadRows() {
    // Whatever the rows were, the sizes are read again for the rows as they are now; a read still
    // running for the rows before is stopped and its answer dropped.
    ++m_generation;
    const FileListModel* model = m_list->Model();
    std::vector<std::string> files;
    for (int row = 0; row < model->rowCount(); ++row) {
        const ListItemData& item = model->Row(row)->data;
        if ((item.flags & LIDF_FILESYSTEM) != 0 && (item.flags & LIDF_FOLDER) == 0) {
            files.push_back(item.parsingName);
        }
    }
    m_reading = true;
    m_worker.Post([this, generation = m_generation, files = std::move(files),
                   location = m_location](const std::atomic<bool>& stop) {
        KnownSizes sizes;
        sizes.reserve(files.size());
        for (const std::string& path : files) {
            if (stop.load(std::memory_order_relaxed)) {
                return;
            }
            // A file gone since the listing counts as nothing; the list shows it until listed again.
            const std::optional<platform::FileFacts> facts = platform::GetFileFacts(path);
            sizes.emplace(path, facts && !facts->folder ? facts->size : 0);
        }
        std::optional<uint64_t> freeBytes = location.empty() ? std::nullopt : FreeBytesAt(location);
        QMetaObject::invokeMethod(
            this,
            [this, generation, sizes = std::move(sizes), freeBytes]() mutable {
                OnRead(generation, std::move(sizes), freeBytes);
            },
            Qt::QueuedConnection);
    });
}

void CStatusPanes::OnRead(uint64_t generation, KnownSizes sizes, std::optional<uint64_t> freeBytes) {
    if (generation != m_generation) {
        return;
    }
    m_reading = false;
    m_known = std::move(sizes);
    m_knownLocation = m_location;
    m_freeBytes = freeBytes;
    SumRows();
    UpdateTexts();
}

void CStatusPanes::SumRows() {
    const FileListModel* model = m_list->Model();
    const int rows = model->rowCount();
    m_bytesBefore.assign(static_cast<size_t>(rows) + 1, 0);
    m_filesBefore.assign(static_cast<size_t>(rows) + 1, 0);
    for (int row = 0; row < rows; ++row) {
        const auto at = static_cast<size_t>(row);
        m_bytesBefore[at + 1] = m_bytesBefore[at];
        m_filesBefore[at + 1] = m_filesBefore[at];
        const ListItemData& item = model->Row(row)->data;
        if ((item.flags & LIDF_FOLDER) != 0) {
            continue;
        }
        if (const auto found = m_known.find(item.parsingName); found != m_known.end()) {
            m_bytesBefore[at + 1] += found->second;
            ++m_filesBefore[at + 1];
        }
    }
}

void CStatusPanes::UpdateTexts() {
    m_updateTimer.stop();
    const int rows = static_cast<int>(m_bytesBefore.size()) - 1;
    qsizetype selected = 0;
    uint64_t bytes = 0;
    int files = 0;
    // Ranges, not indexes: all of ten thousand rows selected is one range, summed in one step.
    for (const QItemSelectionRange& range : m_list->selectionModel()->selection()) {
        const int top = std::max(range.top(), 0);
        const int bottom = std::min(range.bottom(), rows - 1);
        if (top > bottom) {
            continue;
        }
        selected += bottom - top + 1;
        bytes += m_bytesBefore[static_cast<size_t>(bottom) + 1] - m_bytesBefore[static_cast<size_t>(top)];
        files += m_filesBefore[static_cast<size_t>(bottom) + 1] - m_filesBefore[static_cast<size_t>(top)];
    }
    if (selected == 0 && rows >= 0) {
        bytes = m_bytesBefore.back();
        files = m_filesBefore.back();
    }
    SetPane(m_countPane,
            selected == 0 ? ObjectCountText(m_list->Model()->rowCount()) : SelectedCountText(selected));
    // Sizes read in another folder say nothing of this one; a folder of folders holds 0 bytes of files;
    // a selection of folders or drives has no size here.
    const bool read = !m_location.empty() && m_knownLocation == m_location;
    const bool sized = selected == 0 ? read : read && files > 0;
    SetPane(m_sizePane, sized ? ::SizeText(bytes) : QString());
    SetPane(m_freePane, read && m_freeBytes ? FreeSpaceText(*m_freeBytes) : QString());
}
