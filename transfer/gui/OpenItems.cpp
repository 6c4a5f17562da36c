// Opening the selection: files go to the applications the desktop names for them, one after the
// other in list order, and then the first selected folder is entered.
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "platform/Launch.h"
#include "platform/qt/LaunchUi.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/SelectedRows.h"

#include <QMouseEvent>

namespace {

/// What opening needs of one selected item, taken before anything is opened: a message box or the
/// Open With dialog lets events through, and the list may change under them.
struct SelectedItem {
    std::string parsingName;
    uint32_t flags = 0;
    IdListPtr absoluteList;
};

} // namespace

void CFileListCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
    bool relisted = false;
    const QMetaObject::Connection watch =
        connect(m_model, &QAbstractItemModel::modelReset, this, [&relisted] { relisted = true; });
    if (event->button() == Qt::LeftButton) {
        OnLButtonDblClk(0, event->position().toPoint());
    }
    disconnect(watch);
    // Once a folder has been entered, the items the click was on are gone; the list's own handling
    // would take the click as a fresh press on whatever now lies under the pointer, select it and
    // start waiting for a drag of it.
    if (!relisted) {
        QListView::mouseDoubleClickEvent(event);
    }
}

void CFileListCtrl::OnLButtonDblClk(int, const QPoint&) {
    OpenSelectedItem();
}

int CFileListCtrl::OpenSelectedItem() {
    // The items opened are files of the folder on show; a folder opened is listed by NavigateTo.
    RestoreHeldRenamesAt(m_currentPath);
    std::vector<SelectedItem> selected;
    for (int row : SelectedRows(*selectionModel())) {
        const ListItemData* data = ItemData(row);
        if (data != nullptr) {
            selected.push_back({data->parsingName, data->flags,
                                IdListPtr(ConcatIdLists(m_currentIdList, data->childIdList), {m_malloc})});
        }
    }

    platform::QtLaunchUi ownUi(window());
    platform::ILaunchUi& ui = g_pMainDlg != nullptr ? g_pMainDlg->GetLaunchUi() : ownUi;
    std::string firstFolder;
    int folders = 0;
    for (const SelectedItem& item : selected) {
        if ((item.flags & LIDF_FOLDER) != 0) {
            if (folders == 0) {
                firstFolder = item.parsingName;
            }
            ++folders;
            continue;
        }
        platform::SHELLEXECUTEINFOA info;
        info.fMask = platform::SEE_MASK_INVOKEIDLIST;
        info.hwnd = this;
        info.nShow = platform::SW_SHOWNORMAL;
        info.lpIDList = item.absoluteList.get();
        if (!platform::ShellExecuteExA(&info, ui) &&
            (info.hInstApp == platform::SE_ERR_ASSOCINCOMPLETE ||
             info.hInstApp == platform::SE_ERR_NOASSOC) &&
            (item.flags & LIDF_FILESYSTEM) != 0) {
            platform::SHOpenWithDialog(item.parsingName, ui);
        }
    }

    if (!firstFolder.empty()) {
        // Recorded before the navigation and kept whatever its outcome.
        PushHistory(&m_backStack, m_currentPath);
        ClearHistory(&m_forwardStack);
        NavigateTo(firstFolder);
        if (g_pMainDlg != nullptr) {
            g_pMainDlg->UpdateNavButtons();
        }
    }
    return folders;
}
