/*
 * Presents the folder tree to Qt views, with the desktop as its single top row, and reads
 * subfolders only when they are asked for. A view's fetchMore leads to Read, which orders a read
 * from m_reads and files the node under its ticket in m_reading. The answer comes from a worker,
 * is queued to the model's thread and reaches OnRead, which merges it through TakeChildren. Model
 * indexes and m_reading both hold raw Node pointers, so a node must be taken out of m_reading, by
 * Forget, before it is destroyed.
 */
#include "app/FolderTreeModel.h"

#include "browser/CFileListCtrl.h"
#include "browser/SpecialFolders.h"
#include "platform/qt/SystemImageList.h"
#include "platform/shell/Items.h"

#include <algorithm>
#include <unordered_set>

namespace {

// Returns the small icon's index in the system image list, or -1 when the id list cannot be made
// or the shell gives no answer.
int SmallIconOf(const std::string& shownBytes) {
    const IdListPtr list(platform::shell::NewIdList(shownBytes), IdListDeleter{platform::SHGetMalloc()});
    platform::SHFILEINFOA info;
    if (!list || platform::SHGetFileInfoA(list.get(), 0, &info, sizeof(info),
                                          platform::SHGFI_PIDL | platform::SHGFI_SYSICONINDEX |
                                              platform::SHGFI_SMALLICON) == 0) {
        return -1;
    }
    return info.iIcon;
}

} // namespace

FolderTreeModel::FolderTreeModel(QObject* parent, FolderReads::Reader reader)
    : QAbstractItemModel(parent), m_desktop(std::make_unique<Node>()),
      m_reads(
          [this](uint64_t ticket, FolderReads::Subfolders subfolders) {
              // On a worker: the answer goes to the window's thread, where the model lives.
              QMetaObject::invokeMethod(
                  this,
                  [this, ticket, subfolders = std::move(subfolders)]() mutable {
                      OnRead(ticket, std::move(subfolders));
                  },
                  Qt::QueuedConnection);
          },
          std::move(reader)) {
    m_desktop->folder.text = DesktopFolderName();
}

FolderTreeModel::~FolderTreeModel() = default;

FolderTreeModel::Node* FolderTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

// Searches the parent's children for the node's row, so the result reflects the current order and
// the cost grows with the number of siblings. The desktop, which has no parent, is row 0.
QModelIndex FolderTreeModel::IndexOf(const Node* node) const {
    if (node == nullptr) {
        return {};
    }
    if (node->parent == nullptr) {
        return createIndex(0, 0, const_cast<Node*>(node));
    }
    const auto& siblings = node->parent->children;
    const auto found =
        std::find_if(siblings.begin(), siblings.end(),
                     [node](const std::unique_ptr<Node>& sibling) { return sibling.get() == node; });
    if (found == siblings.end()) {
        return {};
    }
    return createIndex(static_cast<int>(found - siblings.begin()), 0, const_cast<Node*>(node));
}

// The pointer stored in an index is what NodeOf reads back, so indexes must be made with the node
// itself.
QModelIndex FolderTreeModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) {
        return {};
    }
    if (!parent.isValid()) {
        return row == 0 ? createIndex(0, 0, m_desktop.get()) : QModelIndex();
    }
    const Node* node = NodeOf(parent);
    if (static_cast<size_t>(row) >= node->children.size()) {
        return {};
    }
    return createIndex(row, 0, node->children[static_cast<size_t>(row)].get());
}

QModelIndex FolderTreeModel::parent(const QModelIndex& child) const {
    const Node* node = NodeOf(child);
    return node != nullptr ? IndexOf(node->parent) : QModelIndex();
}

// The invalid index is the invisible root above the desktop, hence one row.
int FolderTreeModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) {
        return 1;
    }
    return parent.column() == 0 ? static_cast<int>(NodeOf(parent)->children.size()) : 0;
}

int FolderTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant FolderTreeModel::data(const QModelIndex& index, int role) const {
    Node* node = NodeOf(index);
    if (node == nullptr) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
        return LocationToQString(node->folder.text);
    case Qt::ToolTipRole:
        return node->parent == nullptr ? QVariant() : QVariant(LocationToQString(node->folder.parsingName));
    case Qt::DecorationRole:
        // Looked up as the row is first drawn, as the list does.
        if (node->icon == -2) {
            node->icon = SmallIconOf(node->folder.shownBytes);
        }
        return node->icon >= 0 ? QVariant(platform::SystemImageList::Instance().Icon(node->icon))
                               : QVariant();
    default:
        return {};
    }
}

bool FolderTreeModel::hasChildren(const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    if (node == nullptr) {
        return true;
    }
    switch (node->state) {
    case ReadState::Unread:
        return true; // the arrow shows before the folder is read
    case ReadState::Failed:
        return false;
    case ReadState::Reading:
        // During a first read nothing is known yet and the arrow stays; during a later one the
        // children already held decide.
        return !node->readOnce || !node->children.empty();
    case ReadState::Read:
        return !node->children.empty();
    }
    return false;
}

bool FolderTreeModel::canFetchMore(const QModelIndex& parent) const {
    const Node* node = NodeOf(parent);
    // A failed folder is not offered for reading again until AllowReadAgain puts it back to
    // Unread.
    return node != nullptr && node->state == ReadState::Unread;
}

void FolderTreeModel::fetchMore(const QModelIndex& parent) {
    if (Node* node = NodeOf(parent); node != nullptr && node->state == ReadState::Unread) {
        Read(node);
    }
}

// Allows one read per node at a time. A request during a read is only noted, and however many come
// in, OnRead starts a single further read for them.
void FolderTreeModel::Read(Node* node) {
    if (node->state == ReadState::Reading) {
        node->readAgain = true;
        return;
    }
    node->readAgain = false;
    node->state = ReadState::Reading;
    node->ticket = m_reads.Read(node->folder.idBytes);
    // The answer cannot overtake this entry: it is queued to this same thread and so is handled
    // after the current call returns.
    m_reading[node->ticket] = node;
}

// Going back to Unread lets canFetchMore accept the folder and brings its arrow back; dataChanged
// makes views ask again.
void FolderTreeModel::AllowReadAgain(Node* node) {
    if (node->state != ReadState::Failed) {
        return;
    }
    node->state = ReadState::Unread;
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index);
}

void FolderTreeModel::OnRead(uint64_t ticket, FolderReads::Subfolders subfolders) {
    const auto found = m_reading.find(ticket);
    if (found == m_reading.end()) {
        return; // the folder has gone from the tree meanwhile
    }
    Node* node = found->second;
    m_reading.erase(found);
    node->ticket = 0;
    if (subfolders) {
        // The node is still in state Reading while its rows change, so a view that reacts to the
        // changes cannot start another fetch of it.
        TakeChildren(node, std::move(*subfolders));
        node->state = ReadState::Read;
        node->readOnce = true;
    } else {
        // A folder that could not be read loses the children it had.
        TakeChildren(node, {});
        node->state = ReadState::Failed;
    }
    const QModelIndex index = IndexOf(node);
    emit dataChanged(index, index); // the arrow goes when nothing is below
    // The state has left Reading by now; otherwise Read would just set the flag again and never
    // start.
    if (node->readAgain) {
        Read(node);
    }
    emit ChildrenRead(index);
}

// Turns the node's children into the given list, in its order, with single-row removals,
// insertions and moves. Folders are matched by shownBytes, so a folder that stays keeps its node
// and with it the subtree and the views' expansion and selection.
void FolderTreeModel::TakeChildren(Node* node, std::vector<TreeFolder> folders) {
    const QModelIndex parentIndex = IndexOf(node);
    std::unordered_set<std::string> shown;
    for (const TreeFolder& folder : folders) {
        shown.insert(folder.shownBytes);
    }
    auto& children = node->children;
    // Going from the last row up keeps the rows still to be checked at their numbers.
    for (int row = static_cast<int>(children.size()) - 1; row >= 0; --row) {
        if (!shown.contains(children[static_cast<size_t>(row)]->folder.shownBytes)) {
            beginRemoveRows(parentIndex, row, row);
            Forget(children[static_cast<size_t>(row)].get());
            children.erase(children.begin() + row);
            endRemoveRows();
        }
    }
    // What stays keeps its rows below it; it only moves to where the new order puts it.
    size_t at = 0;
    // Before each pass, the first `at` children already match the new list.
    for (TreeFolder& folder : folders) {
        // The search starts at `at`, so rows already placed are not matched a second time; a
        // repeated folder gets a row of its own.
        const auto same = std::find_if(children.begin() + static_cast<std::ptrdiff_t>(at), children.end(),
                                       [&folder](const std::unique_ptr<Node>& child) {
                                           return child->folder.shownBytes == folder.shownBytes;
                                       });
        if (same == children.end()) {
            const int row = static_cast<int>(at);
            beginInsertRows(parentIndex, row, row);
            auto child = std::make_unique<Node>();
            child->parent = node;
            child->folder = std::move(folder);
            children.insert(children.begin() + row, std::move(child));
            endInsertRows();
        } else {
            const int from = static_cast<int>(same - children.begin());
            const int row = static_cast<int>(at);
            if (from != row) {
                // The row always moves up, because the search began at `at`; Qt then takes the
                // target row as it is. For children A, B, C and a new order C, A, B, C goes from 2
                // to 0, the rotation shifts A and B down by one, and they need no moves of their
                // own.
                beginMoveRows(parentIndex, from, from, parentIndex, row);
                std::rotate(children.begin() + row, children.begin() + from, children.begin() + from + 1);
                endMoveRows();
            }
            Node& child = *children[at];
            if (child.folder.text != folder.text || child.folder.idBytes != folder.idBytes) {
                // The icon is kept: it was derived from shownBytes, which is equal in both.
                child.folder = std::move(folder);
                const QModelIndex index = createIndex(row, 0, &child);
                emit dataChanged(index, index);
            }
        }
        ++at;
    }
}

// Drops the pending reads of a whole subtree about to be destroyed. Their answers may still
// arrive, but OnRead no longer finds the tickets and ignores them.
void FolderTreeModel::Forget(Node* node) {
    if (node->ticket != 0) {
        m_reading.erase(node->ticket);
    }
    for (const std::unique_ptr<Node>& child : node->children) {
        Forget(child.get());
    }
}
