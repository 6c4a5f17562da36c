// The list's context menu, on an item, on the selection and on empty space, by a right-click, the Menu
// key or Shift+F10. Entries that cannot apply are shown disabled, as the desktop shows them.
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "platform/Launch.h"
#include "platform/Volumes.h"
#include "platform/qt/LaunchUi.h"
#include "psp/PathHelpers.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/SelectedRows.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <algorithm>

namespace {

constexpr int kDeleteKey = 0x2E; // VK_DELETE

struct MenuEntry {
    const char* command;
    const char* text;
};

// In the order the menu shows them; an empty command is a separator.
constexpr MenuEntry kEntries[] = {
    {"open", "開く(&O)"},
    {"openWith", "プログラムから開く(&H)..."},
    {"", ""},
    {"cut", "切り取り(&T)"},
    {"copy", "コピー(&C)"},
    {"paste", "貼り付け(&P)"},
    {"", ""},
    {"delete", "削除(&D)"},
    {"rename", "名前の変更(&M)"},
    {"", ""},
    {"newFolder", "新しいフォルダー(&W)"},
    {"eject", "取り出し(&J)"},
    {"", ""},
    {"properties", "プロパティ(&R)"},
};

// A file-system item that is not a whole drive: what can be copied, cut, deleted and renamed.
bool IsFileItem(const ListItemData& data) {
    return (data.flags & LIDF_FILESYSTEM) != 0 && platform::DriveIndexOf(data.parsingName) >= 0 &&
           IsDriveRoot(data.parsingName) == 0;
}

bool IsRemovableDrive(std::string_view location) {
    return IsDriveRoot(location) == 1 && platform::GetDriveTypeA(location) == platform::DRIVE_REMOVABLE;
}

std::vector<const ListItemData*> SelectedItems(const CFileListCtrl& list) {
    std::vector<const ListItemData*> items;
    for (int row : SelectedRows(*list.selectionModel())) {
        if (const ListItemData* data = list.ItemData(row)) {
            items.push_back(data);
        }
    }
    return items;
}

} // namespace

bool SelectionIsFiles(const CFileListCtrl& list) {
    const std::vector<const ListItemData*> items = SelectedItems(list);
    return !items.empty() && std::all_of(items.begin(), items.end(),
                                         [](const ListItemData* data) { return IsFileItem(*data); });
}

std::string CFileListCtrl::PasteTarget() const {
    const std::vector<const ListItemData*> items = SelectedItems(*this);
    if (items.empty()) {
        return CurrentFolderPath();
    }
    // On a folder, as the desktop does, the paste goes into it; on files, nowhere.
    const ListItemData& data = *items.front();
    const bool folder = items.size() == 1 && (data.flags & LIDF_FOLDER) != 0 &&
                        (data.flags & LIDF_FILESYSTEM) != 0 && platform::DriveIndexOf(data.parsingName) >= 0;
    return folder ? data.parsingName : std::string();
}

std::string CFileListCtrl::EjectTarget() const {
    const std::vector<const ListItemData*> items = SelectedItems(*this);
    if (items.empty()) {
        return IsRemovableDrive(m_currentPath) ? m_currentPath : std::string();
    }
    return items.size() == 1 && IsRemovableDrive(items.front()->parsingName) ? items.front()->parsingName
                                                                             : std::string();
}

std::unique_ptr<QMenu> CFileListCtrl::MakeContextMenu() {
    const std::vector<const ListItemData*> items = SelectedItems(*this);
    const bool files = SelectionIsFiles(*this);
    const bool inFolder = !CurrentFolderPath().empty();
    const bool oneFile = items.size() == 1 && (items.front()->flags & LIDF_FILESYSTEM) != 0 &&
                         (items.front()->flags & LIDF_FOLDER) == 0;
    const std::string pasteTarget = PasteTarget();
    const auto enabled = [&](std::string_view command) {
        if (command == "open") {
            return !items.empty();
        }
        if (command == "openWith") {
            return oneFile;
        }
        if (command == "cut") {
            return files && inFolder;
        }
        if (command == "copy" || command == "delete") {
            return files;
        }
        if (command == "paste") {
            return !pasteTarget.empty() && ClipboardHasFiles();
        }
        if (command == "rename") {
            return CanRenameSelection();
        }
        if (command == "newFolder") {
            return inFolder;
        }
        if (command == "eject") {
            return !EjectTarget().empty();
        }
        return true; // properties: of the selection, else of the folder on show
    };
    auto menu = std::make_unique<QMenu>(this);
    menu->setObjectName(QStringLiteral("contextMenu"));
    for (const MenuEntry& entry : kEntries) {
        if (*entry.command == '\0') {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setObjectName(QString::fromLatin1(entry.command));
        action->setEnabled(enabled(entry.command));
    }
    // What a double-click would do stands out, as the desktop shows it.
    if (!items.empty()) {
        menu->setDefaultAction(menu->findChild<QAction*>(QStringLiteral("open")));
    }
    return menu;
}

void CFileListCtrl::OnMenuCommand(const QAction* action) {
    if (action == nullptr || !action->isEnabled()) {
        return;
    }
    const QString command = action->objectName();
    if (command == QLatin1String("open")) {
        OpenSelectedItem();
    } else if (command == QLatin1String("openWith")) {
        const std::vector<const ListItemData*> items = SelectedItems(*this);
        if (items.size() == 1) {
            const std::string location = items.front()->parsingName;
            RestoreHeldRenamesAt(m_currentPath);
            platform::QtLaunchUi ownUi(window());
            platform::SHOpenWithDialog(location, g_pMainDlg != nullptr ? g_pMainDlg->GetLaunchUi() : ownUi);
        }
    } else if (command == QLatin1String("cut") || command == QLatin1String("copy")) {
        CopySelectionToClipboard(command == QLatin1String("cut"));
    } else if (command == QLatin1String("paste")) {
        PasteFromClipboard(PasteTarget());
    } else if (command == QLatin1String("delete")) {
        // The Delete key's action: to the trash, for good with Shift held as the entry is chosen.
        OnKeyDown(kDeleteKey, 1, 0);
    } else if (command == QLatin1String("rename")) {
        BeginRename();
    } else if (command == QLatin1String("newFolder")) {
        MakeNewFolderHere();
    } else if (command == QLatin1String("eject")) {
        emit EjectRequested(LocationToQString(EjectTarget()));
    } else if (command == QLatin1String("properties")) {
        emit PropertiesRequested();
    }
}

void CFileListCtrl::ShowContextMenu(QPoint globalPos) {
    const std::unique_ptr<QMenu> menu = MakeContextMenu();
    // Carried out once the menu has closed, never from inside its own event loop.
    const QAction* chosen = menu->exec(globalPos);
    OnMenuCommand(chosen);
}

void CFileListCtrl::contextMenuEvent(QContextMenuEvent* event) {
    QPoint global = event->globalPos();
    if (event->reason() == QContextMenuEvent::Mouse) {
        const int item = HitTest(viewport()->mapFromGlobal(global));
        if (item == -1) {
            selectionModel()->clearSelection(); // the menu of the folder on show
        } else if (!selectionModel()->isSelected(m_model->index(item))) {
            selectionModel()->setCurrentIndex(m_model->index(item), QItemSelectionModel::ClearAndSelect);
        }
    } else {
        // From the keyboard: on the focused item when it is selected, else at the list's corner.
        const QModelIndex current = currentIndex();
        const QRect rect =
            current.isValid() && selectionModel()->isSelected(current) ? visualRect(current) : QRect();
        global = viewport()->mapToGlobal(rect.isValid() ? rect.center() : QPoint(8, 8));
    }
    event->accept();
    ShowContextMenu(global);
}
