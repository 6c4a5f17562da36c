// Renaming in place and new folders: the item's label becomes an editor (F2, 名前の変更); Enter
// renames, Escape leaves the name as it was. The rename itself is the core's (RenameItem). A video on the
// stick under the console's name keeps that name: the same editor changes the title it is shown under.
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "browser/IconItemDelegate.h"
#include "platform/Volumes.h"
#include "psp/PathHelpers.h"
#include "transfer/HeldRenames.h"
#include "transfer/NewFolder.h"
#include "transfer/RenameItem.h"
#include "transfer/gui/BesideTheWindow.h"
#include "transfer/gui/EditErrors.h"
#include "transfer/gui/InputBlocker.h"
#include "transfer/gui/SelectedRows.h"
#include "video/TitleEdit.h"

#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

constexpr std::string_view kRenameTitle = "名前の変更";
constexpr std::string_view kNewFolderTitle = "新しいフォルダー";
constexpr std::string_view kTitleEditTitle = "タイトルの変更";
constexpr std::string_view kNotInCodePage = "この名前には、このシステムで使えない文字が含まれています";

// The row of the item whose parsing name is `location`; -1 when it is not listed (any more).
int RowOfLocation(const CFileListCtrl& list, const std::string& location) {
    for (int row = 0; row < list.Model()->rowCount(); ++row) {
        const ListItemData* data = list.ItemData(row);
        if (data != nullptr && data->parsingName == location) {
            return row;
        }
    }
    return -1;
}

// The title a console video is shown under, as the editor offers it: without the ".MP4" the list adds.
QString ShownTitle(const CFileListCtrl& list, int row) {
    QString shown = list.Model()->index(row).data().toString();
    if (shown.endsWith(QStringLiteral(".MP4"), Qt::CaseInsensitive)) {
        shown.chop(4);
    }
    return shown;
}

} // namespace

bool SelectionIsFiles(const CFileListCtrl& list); // ContextMenu.cpp

bool CFileListCtrl::CanRenameSelection() const {
    const std::vector<int> rows = SelectedRows(*selectionModel());
    if (rows.size() != 1 || !SelectionIsFiles(*this) || CurrentFolderPath().empty()) {
        return false;
    }
    // A video under the console's name is not renamed, but its title is edited in its place.
    return ItemData(rows.front()) != nullptr;
}

bool CFileListCtrl::BeginRename() {
    if (!CanRenameSelection()) {
        return false;
    }
    const int row = SelectedRows(*selectionModel()).front();
    if (KeepsConsoleName(ItemData(row)->parsingName)) {
        return BeginTitleEdit(ShownTitle(*this, row));
    }
    const QModelIndex index = m_model->index(row);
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
    if (KeepsConsoleName(location)) {
        QMetaObject::invokeMethod(
            this, [this, location, newName] { CommitTitle(location, newName); }, Qt::QueuedConnection);
        return true;
    }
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
        if (SelectLocation(location) >= 0 && BeginRename()) {
            // Set in the editor itself: each view draws its editor with a delegate of its own.
            if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(currentIndex()))) {
                editor->setText(typed);
                IconItemDelegate::SelectNameStem(*editor, currentIndex());
            }
        }
        return;
    }
    NavigateTo(std::string());
    SelectLocation(outcome.location);
}

bool CFileListCtrl::BeginTitleEdit(const QString& text) {
    const std::vector<int> rows = SelectedRows(*selectionModel());
    if (rows.size() != 1) {
        return false;
    }
    const QModelIndex index = m_model->index(rows.front());
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    scrollTo(index);
    if (auto* delegate = qobject_cast<IconItemDelegate*>(itemDelegate())) {
        delegate->SetNextEditorText(text);
    }
    edit(index);
    if (auto* editor = qobject_cast<QLineEdit*>(indexWidget(index))) {
        editor->setText(text); // whichever delegate the view draws with
        editor->setMaxLength(static_cast<int>(video::MaxTitleLength()));
        editor->selectAll(); // a title has no extension to keep
    }
    return IsRenaming();
}

void CFileListCtrl::CommitTitle(const std::string& location, const QString& typed) {
    const int row = RowOfLocation(*this, location);
    if (row < 0) {
        return; // listed again meanwhile
    }
    const QString shown = ShownTitle(*this, row);
    if (typed == shown) {
        return;
    }
    // Under a title name held for a receiver the video is not where its location says.
    RestoreHeldRenames();
    const std::u16string title = typed.toStdU16String();
    const std::string shownText = shown.toStdString();
    video::TitleEditOutcome outcome;
    // A title that does not fit the room beside the old one rewrites the file: never on this thread.
    {
        // Meanwhile nothing else may change the list or the file.
        const InputBlocker blocker(window());
        RunBesideTheWindow(*this, [&] { outcome = video::EditVideoTitle(location, title, shownText); });
    }
    if (!outcome.done) {
        EditErrors().ShowError(window(), kTitleEditTitle, outcome.message);
        if (SelectLocation(location) >= 0) {
            BeginTitleEdit(typed);
        }
        return;
    }
    NavigateTo(std::string());
    SelectLocation(location);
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
