// Renaming in place and new folders: the item's label becomes an editor (F2, 名前の変更); Enter
// renames, Escape leaves the name as it was. The rename itself is the core's (RenameItem).
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "browser/IconItemDelegate.h"
#include "platform/Volumes.h"
#include "psp/PathHelpers.h"
#include "transfer/HeldRenames.h"
#include "transfer/NewFolder.h"
#include "transfer/RenameItem.h"
#include "transfer/gui/EditErrors.h"
#include "transfer/gui/SelectedRows.h"

#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

constexpr std::string_view kRenameTitle = "名前の変更";
constexpr std::string_view kNewFolderTitle = "新しいフォルダー";
constexpr std::string_view kNotInCodePage = "この名前には、このシステムで使えない文字が含まれています";

} // namespace

bool SelectionIsFiles(const CFileListCtrl& list); // ContextMenu.cpp

bool CFileListCtrl::CanRenameSelection() const {
    const std::vector<int> rows = SelectedRows(*selectionModel());
    if (rows.size() != 1 || !SelectionIsFiles(*this) || CurrentFolderPath().empty()) {
        return false;
    }
    const ListItemData* data = ItemData(rows.front());
    return data != nullptr && !KeepsConsoleName(data->parsingName);
}

bool CFileListCtrl::BeginRename() {
    if (!CanRenameSelection()) {
        return false;
    }
    const QModelIndex index = m_model->index(SelectedRows(*selectionModel()).front());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    edit(index);
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(index))) {
        IconItemDelegate::SelectNameStem(*editor, index);
    }
    return IsRenaming();
}

bool CFileListCtrl::OnRenameItem(int row, const QString& newName) {
    const ListItemData* data = ItemData(row);
    if (data == nullptr) {
        return false;
    }
    // The editor is closing as this is called; the rename, its messages and the new listing come after.
    const std::string location = data->parsingName;
    const std::string name = LocationFromQString(newName).value_or(std::string());
    QMetaObject::invokeMethod(
        this, [this, location, name, newName] { CommitRename(location, name, newName); },
        Qt::QueuedConnection);
    return true;
}

void CFileListCtrl::CommitRename(const std::string& location, const std::string& newName,
                                 const QString& typed) {
    const ListItemData* shownNow = nullptr;
    for (int row = 0; row < m_model->rowCount() && shownNow == nullptr; ++row) {
        const ListItemData* data = ItemData(row);
        shownNow = data != nullptr && data->parsingName == location ? data : nullptr;
    }
    const QString oldName =
        LocationToQString(location.substr(static_cast<size_t>(FindLastSeparator(location))));
    if (shownNow == nullptr || typed == oldName) {
        return; // listed again meanwhile, or nothing changed
    }
    // A title name held for a receiver in this folder would stand where the new name goes.
    RestoreHeldRenames();
    RenameOutcome outcome;
    if (newName.empty() && !typed.isEmpty()) {
        outcome.message =
            "'" + oldName.toStdString() + "' の名前を変更できません: " + std::string(kNotInCodePage);
    } else {
        outcome = RenameItem(location, newName);
    }
    if (!outcome.done) {
        EditErrors().ShowError(window(), kRenameTitle, outcome.message);
        // As the desktop does: the editor opens again with what was typed, to be corrected or let go.
        if (SelectLocation(location) >= 0) {
            if (auto* delegate = qobject_cast<IconItemDelegate*>(itemDelegate())) {
                delegate->SetNextEditorText(typed);
            }
            BeginRename();
        }
        return;
    }
    NavigateTo(std::string());
    SelectLocation(outcome.location);
}

int CFileListCtrl::SelectLocation(const std::string& location) {
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const ListItemData* data = ItemData(row);
        if (data != nullptr && data->parsingName == location) {
            const QModelIndex index = m_model->index(row);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            scrollTo(index);
            return row;
        }
    }
    return -1;
}

bool CFileListCtrl::MakeNewFolderHere() {
    const std::string folder = CurrentFolderPath();
    if (folder.empty()) {
        return false;
    }
    const NewFolderOutcome outcome = MakeNewFolder(folder);
    if (!outcome.done) {
        EditErrors().ShowError(window(), kNewFolderTitle, outcome.message);
        return false;
    }
    NavigateTo(std::string());
    if (SelectLocation(outcome.location) >= 0) {
        BeginRename();
    }
    return true;
}
