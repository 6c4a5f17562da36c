#include "app/FolderTreePane.h"

#include "platform/linux/MountTableSource.h"
#include "platform/shell/Items.h"
#include "platform/shell/ShellFolder.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTreeView>
#include <algorithm>

namespace {

constexpr int kSashWidth = 4;
constexpr int kDefaultWidth = 200;
// A folder reached with the arrow keys is gone to once they rest, not at every row passed over.
constexpr int kKeysRestMs = 400;
// Mounts of one moment (a stick with several partitions) come as several notices.
constexpr int kDrivesSettleMs = 100;

/// The tree's view; it tells whether the user is moving its current row (by a click or a key) or the
/// pane is.
class FolderTreeView final : public QTreeView {
public:
    using QTreeView::QTreeView;
    bool UserMoving() const { return m_userMoving; }
    bool ByKeys() const { return m_byKeys; }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        m_userMoving = true;
        m_byKeys = false;
        QTreeView::mousePressEvent(event);
        m_userMoving = false;
    }
    void keyPressEvent(QKeyEvent* event) override {
        m_userMoving = true;
        m_byKeys = true;
        QTreeView::keyPressEvent(event);
        m_userMoving = false;
    }

private:
    bool m_userMoving = false;
    bool m_byKeys = false;
};

std::string ComputerBytes() {
    platform::LPITEMIDLIST list = nullptr;
    if (platform::SHGetSpecialFolderLocation(nullptr, platform::CSIDL_DRIVES, &list) != platform::S_OK ||
        list == nullptr) {
        platform::SHGetMalloc()->Free(list);
        return {};
    }
    std::string bytes(platform::shell::ListBytes(list));
    platform::SHGetMalloc()->Free(list);
    return bytes;
}

} // namespace

FolderTreePane::FolderTreePane(QWidget* parent, FolderReads::Reader reader)
    : QWidget(parent),
      m_wantedWidth(std::min(kDefaultWidth, parent != nullptr ? parent->width() / 3 : kDefaultWidth)),
      m_computerBytes(ComputerBytes()) {
    setObjectName(QStringLiteral("folderTree"));
    m_model = new FolderTreeModel(this, std::move(reader));
    auto* view = new FolderTreeView(this);
    m_view = view;
    m_view->setObjectName(QStringLiteral("folderTreeView"));
    m_view->setModel(m_model);
    m_view->setHeaderHidden(true);
    m_view->setUniformRowHeights(true);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setIconSize(QSize(16, 16));
    // A long name widens the tree's content, and a scroll bar reaches it, as in the shell's tree.
    m_view->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_view->header()->setStretchLastSection(false);

    m_sash = new QWidget(this);
    m_sash->setObjectName(QStringLiteral("folderTreeSash"));
    m_sash->setFixedWidth(kSashWidth);
    m_sash->setCursor(Qt::SplitHCursor);
    m_sash->installEventFilter(this);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view);
    layout->addWidget(m_sash);

    connect(m_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { OnCurrentChanged(current); });
    connect(m_view, &QTreeView::expanded, this, &FolderTreePane::OnExpanded);
    connect(m_model, &FolderTreeModel::ChildrenRead, this, [this] { FollowOn(); });
    m_chooseTimer.setSingleShot(true);
    connect(&m_chooseTimer, &QTimer::timeout, this, [this] { Choose(m_view->currentIndex()); });

    // The drives under My Computer follow the mount table, as the list's My Computer does.
    m_drivesTimer.setSingleShot(true);
    m_drivesTimer.setInterval(kDrivesSettleMs);
    connect(&m_drivesTimer, &QTimer::timeout, this, &FolderTreePane::ReadComputerAgain);
    m_mounts = std::make_unique<platform::host::ProcMountTableSource>();
    if (m_mounts->Descriptor() >= 0) {
        m_mountNotifier = new QSocketNotifier(m_mounts->Descriptor(), QSocketNotifier::Exception, this);
        connect(m_mountNotifier, &QSocketNotifier::activated, this, &FolderTreePane::OnDeviceChange);
    }

    // The desktop's own folders are there to be seen from the start.
    m_view->expand(m_model->IndexOf(m_model->Desktop()));
}

FolderTreePane::~FolderTreePane() = default;

void FolderTreePane::Follow(const std::string& idBytes) {
    m_target = idBytes;
    m_following = true;
    m_readOnWay = nullptr;
    m_chooseTimer.stop();
    FollowOn();
}

void FolderTreePane::FollowOn() {
    if (!m_following) {
        return;
    }
    using ReadState = FolderTreeModel::ReadState;
    FolderTreeModel::Node* node = m_model->Desktop();
    for (;;) {
        if (node->folder.idBytes == m_target) {
            m_following = false;
            Select(node);
            return;
        }
        if (node->state == ReadState::Unread) {
            m_model->Read(node);
            return; // on with the way once the folder is read
        }
        if (node->state == ReadState::Reading && !node->readOnce) {
            return;
        }
        std::vector<std::string_view> ids;
        ids.reserve(node->children.size());
        for (const auto& child : node->children) {
            ids.emplace_back(child->folder.idBytes);
        }
        const int next = ChildTowards(ids, m_target);
        if (next < 0) {
            if (node->state == ReadState::Reading) {
                return; // being read again: the folder may be there then
            }
            if (m_readOnWay != node) {
                // Made since the folder was read, perhaps: read it once more before giving up.
                m_readOnWay = node;
                m_model->Read(node);
                return;
            }
            m_following = false;
            Select(nullptr);
            return;
        }
        const QModelIndex index = m_model->IndexOf(node);
        if (!m_view->isExpanded(index)) {
            m_expanding = true;
            m_view->expand(index);
            m_expanding = false;
        }
        node = node->children[static_cast<size_t>(next)].get();
    }
}

void FolderTreePane::Select(FolderTreeModel::Node* node) {
    m_selecting = true;
    if (node != nullptr) {
        const QModelIndex index = m_model->IndexOf(node);
        m_view->setCurrentIndex(index);
        m_view->scrollTo(index);
    } else {
        m_view->selectionModel()->clear();
    }
    m_selecting = false;
}

void FolderTreePane::OnCurrentChanged(const QModelIndex& current) {
    auto* view = static_cast<FolderTreeView*>(m_view);
    // Only the user's moves choose a folder: not the tree following the list, nor rows going away.
    if (m_selecting || !view->UserMoving() || !current.isValid()) {
        return;
    }
    m_following = false;
    if (view->ByKeys()) {
        m_chooseTimer.start(kKeysRestMs);
    } else {
        m_chooseTimer.start(0);
    }
}

void FolderTreePane::Choose(const QModelIndex& index) {
    FolderTreeModel::Node* node = m_model->NodeOf(index);
    if (node == nullptr || !m_navigator) {
        return;
    }
    // Copies: nothing of the node is needed once the navigation has begun.
    const std::string idBytes = node->folder.idBytes;
    const std::string parsingName = node->folder.parsingName;
    FolderTreeModel::Node* parent = node->parent;
    if (m_navigator(idBytes, parsingName)) {
        return; // the window has told the tree where it is now
    }
    if (parent != nullptr) {
        m_model->Read(parent);
    }
    Follow(m_target);
}

void FolderTreePane::OnExpanded(const QModelIndex& index) {
    FolderTreeModel::Node* node = m_model->NodeOf(index);
    if (node == nullptr) {
        return;
    }
    // Opened by the user again: what it holds may have changed since it was read.
    if (node->state == FolderTreeModel::ReadState::Unread ||
        (!m_expanding && node->state != FolderTreeModel::ReadState::Reading)) {
        m_model->Read(node);
    }
}

void FolderTreePane::OnDeviceChange() {
    m_drivesTimer.start();
}

void FolderTreePane::ReadComputerAgain() {
    for (const auto& child : m_model->Desktop()->children) {
        if (child->folder.idBytes != m_computerBytes || child->state == FolderTreeModel::ReadState::Unread) {
            continue;
        }
        // A drive that could not be read (no medium) may be ready now.
        for (const auto& drive : child->children) {
            const bool failed = drive->state == FolderTreeModel::ReadState::Failed;
            m_model->AllowReadAgain(drive.get());
            // Left open when it could not be read: it is read now, as the user would open it.
            if (failed && m_view->isExpanded(m_model->IndexOf(drive.get()))) {
                m_model->Read(drive.get());
            }
        }
        m_model->Read(child.get());
    }
}

bool FolderTreePane::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_sash) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        m_sashGrab = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        return true;
    case QEvent::MouseMove:
        if (m_sashGrab >= 0) {
            const int x = mapFromGlobal(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()).x();
            m_wantedWidth = std::max(kSashWidth, x - m_sashGrab + kSashWidth);
            emit WidthChanged();
        }
        return true;
    case QEvent::MouseButtonRelease:
        m_sashGrab = -1;
        return true;
    default:
        return QWidget::eventFilter(watched, event);
    }
}
