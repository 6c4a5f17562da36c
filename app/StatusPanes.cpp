#include "app/StatusPanes.h"

#include "app/SizeTexts.h"
#include "browser/CFileListCtrl.h"
#include "platform/ItemFacts.h"
#include "platform/Volumes.h"
#include "platform/linux/VolumeOfPath.h"

#include <QLabel>
#include <QStatusBar>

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
    m_updateTimer.setSingleShot(true);
    m_updateTimer.setInterval(0);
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
    if (m_list->m_currentIdList == nullptr || !platform::SHGetPathFromIDListA(m_list->m_currentIdList, path)) {
        return {};
    }
    return path;
}

void CStatusPanes::OnRowsChanged() {
    // Whatever the rows were, the sizes are read again for the rows as they are now; a count still
    // running for the rows before is stopped and its answer dropped.
    ++m_generation;
    const FileListModel* model = m_list->Model();
    const int rows = model->rowCount();
    m_sizes.assign(static_cast<size_t>(rows), std::nullopt);
    m_sizesKnown = false;
    std::vector<std::pair<int, std::string>> files;
    for (int row = 0; row < rows; ++row) {
        const ListRow* item = model->Row(row);
        if ((item->data.flags & LIDF_FILESYSTEM) != 0 && (item->data.flags & LIDF_FOLDER) == 0) {
            files.emplace_back(row, item->data.parsingName);
        }
    }
    const std::string location = FileSystemLocation();
    m_onFileSystem = !location.empty();
    m_worker.Post([this, generation = m_generation, rows, files = std::move(files),
                   location](const std::atomic<bool>& stop) {
        std::vector<std::optional<uint64_t>> sizes(static_cast<size_t>(rows));
        for (const auto& [row, path] : files) {
            if (stop.load(std::memory_order_relaxed)) {
                return;
            }
            // A file gone since the listing counts as nothing; the list shows it until listed again.
            const std::optional<platform::FileFacts> facts = platform::GetFileFacts(path);
            sizes[static_cast<size_t>(row)] = facts && !facts->folder ? facts->size : 0;
        }
        std::optional<uint64_t> freeBytes = location.empty() ? std::nullopt : FreeBytesAt(location);
        QMetaObject::invokeMethod(
            this,
            [this, generation, sizes = std::move(sizes), freeBytes]() mutable {
                OnCounted(generation, std::move(sizes), freeBytes);
            },
            Qt::QueuedConnection);
    });
    m_freeBytes.reset();
    m_updateTimer.start();
}

void CStatusPanes::OnCounted(uint64_t generation, std::vector<std::optional<uint64_t>> sizes,
                             std::optional<uint64_t> freeBytes) {
    if (generation != m_generation) {
        return;
    }
    m_sizes = std::move(sizes);
    m_freeBytes = freeBytes;
    m_sizesKnown = true;
    UpdateTexts();
}

void CStatusPanes::UpdateTexts() {
    m_updateTimer.stop();
    const QItemSelection selection = m_list->selectionModel()->selection();
    qsizetype selected = 0;
    uint64_t bytes = 0;
    bool anyFile = false;
    const auto add = [&](int row) {
        if (row >= 0 && static_cast<size_t>(row) < m_sizes.size() && m_sizes[static_cast<size_t>(row)]) {
            bytes += *m_sizes[static_cast<size_t>(row)];
            anyFile = true;
        }
    };
    // Ranges, not indexes: all of ten thousand rows selected is one range.
    for (const QItemSelectionRange& range : selection) {
        selected += range.height();
        for (int row = range.top(); row <= range.bottom(); ++row) {
            add(row);
        }
    }
    if (selected == 0) {
        for (int row = 0; row < static_cast<int>(m_sizes.size()); ++row) {
            add(row);
        }
    }
    SetPane(m_countPane, selected == 0 ? ObjectCountText(m_list->Model()->rowCount()) : SelectedCountText(selected));
    // A folder of folders holds 0 bytes of files; a selection of folders or drives has no size here.
    const bool sized = selected == 0 ? m_onFileSystem || anyFile : anyFile;
    SetPane(m_sizePane, m_sizesKnown && sized ? ::SizeText(bytes) : QString());
    SetPane(m_freePane, m_freeBytes ? FreeSpaceText(*m_freeBytes) : QString());
}
