#pragma once

#include "browser/FolderReads.h"
#include "browser/FolderTree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

/// The folders of the tree: the desktop as the one top row, each folder's subfolders read off the
/// window's thread the first time it is expanded, and again whenever it is asked to be (a folder
/// expanded anew, the drives changed). Until a folder has been read it shows an expand arrow; a read
/// keeps the rows that are still there, with what is open below them.
class FolderTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    enum class ReadState { Unread, Reading, Read, Failed };

    struct Node {
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
        TreeFolder folder;
        ReadState state = ReadState::Unread;
        bool readOnce = false;  ///< its subfolders have been read at least once
        bool readAgain = false; ///< asked to be read again while a read was going on
        uint64_t ticket = 0;    ///< of the read going on
        int icon = -2;          ///< index into the system image list; -2 until looked up
    };

    explicit FolderTreeModel(QObject* parent = nullptr, FolderReads::Reader reader = ReadSubfolders);
    ~FolderTreeModel() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    Node* Desktop() const { return m_desktop.get(); }
    Node* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const Node* node) const;
    /// Reads a folder's subfolders (again, when it has been read): off the window's thread.
    void Read(Node* node);
    /// A folder that could not be read (a drive without a medium) may be read again: its arrow shows
    /// again, and opening it reads it.
    void AllowReadAgain(Node* node);
    /// How many workers are reading now (tests).
    int BusyReads() const { return m_reads.Busy(); }

signals:
    /// A folder's subfolders have been read (or could not be).
    void ChildrenRead(const QModelIndex& parent);

private:
    void OnRead(uint64_t ticket, FolderReads::Subfolders subfolders);
    void TakeChildren(Node* node, std::vector<TreeFolder> folders);
    void Forget(Node* node);

    std::unique_ptr<Node> m_desktop; ///< the one top row; its parent is nullptr
    std::unordered_map<uint64_t, Node*> m_reading;
    FolderReads m_reads; ///< last: it goes first, so that no read reports to a model half gone
};
