/*
 * Follows a file drag over the list and turns the drop into a copy. While the drag moves, the item
 * under the cursor is looked up, painted as the target and remembered in `m_dropHiliteItem`, so
 * that the next move, the drop or the drag's leaving can take the paint off again. A drop resolves
 * the item, or else the folder on show, to a path, builds the list of files for it and hands that
 * to the list's `RunFileOperation`.
 */
#include "transfer/gui/CFileDropTarget.h"

#include "browser/CFileListCtrl.h"
#include "platform/FileOperation.h"
#include "platform/linux/OperationTexts.h"
#include "platform/shell/ShellFolder.h"
#include "transfer/DropEffects.h"
#include "transfer/DropList.h"
#include "transfer/gui/FileOperationDialogs.h"

#include <QMimeData>

unsigned CFileDropTarget::OnDragEnter(CFileListCtrl*, const QMimeData*, unsigned, QPoint) {
    return DROPEFFECT_COPY;
}

unsigned CFileDropTarget::OnDragOver(CFileListCtrl* pWnd, const QMimeData* data, unsigned keyState,
                                     QPoint point) {
    if (data == nullptr || !data->hasFormat(kUriListMimeType)) {
        return DROPEFFECT_NONE;
    }
    int item = HitItem(pWnd, point);
    if (item != -1) {
        // A selected item yields -1, so it is not recorded as painted. Moving from painted row 3
        // to selected row 5 gives `item` -1; row 3 is then cleared below and -1 is stored.
        item = Highlight(pWnd, item);
    }
    if (m_dropHiliteItem != -1 && m_dropHiliteItem != item) {
        Unhighlight(pWnd, m_dropHiliteItem);
    }
    m_dropHiliteItem = item;
    return DropEffectForKeys(keyState);
}

bool CFileDropTarget::OnDrop(CFileListCtrl* pWnd, const QMimeData* data, unsigned, QPoint point) {
    if (data != nullptr && data->hasFormat(kUriListMimeType) && pWnd->m_currentIdList != nullptr) {
        // The item under the cursor is the target whatever it is, a file or one of the dragged items.
        LPITEMIDLIST target = nullptr;
        const int item = HitItem(pWnd, point);
        if (const ListItemData* record = item != -1 ? pWnd->ItemData(item) : nullptr) {
            target = pWnd->ConcatIdLists(pWnd->m_currentIdList, record->childIdList);
        }
        // Still null when the drop fell on empty space or the item has no data: the files then go
        // to the folder on show.
        if (target == nullptr) {
            target = pWnd->CopyIdList(pWnd->m_currentIdList);
        }
        char targetPath[platform::MAX_PATH] = {};
        if (target != nullptr && platform::SHGetPathFromIDListA(target, targetPath)) {
            std::vector<std::string> unnamed;
            const std::string paths =
                MakeDropPathList(data->data(kUriListMimeType).toStdString(), targetPath, &unnamed);
            const bool goOn = unnamed.empty() || CopyTheRest(pWnd, unnamed);
            // After Cancel nothing is copied, yet the highlight is still removed below. Index 0
            // can be read even in an empty std::string, where it gives the NUL that means no file
            // is left to copy.
            if (goOn && paths[0] != '\0') {
                pWnd->RunFileOperation(paths.data(), paths.size(), targetPath, platform::FO_COPY,
                                       platform::FOF_ALLOWUNDO);
            }
        }
        pWnd->m_malloc->Free(target);
    }
    OnDragLeave(pWnd);
    return true;
}

bool CFileDropTarget::CopyTheRest(CFileListCtrl* pWnd, const std::vector<std::string>& unnamed) {
    ScopedDialogOwner owner(pWnd->window(), platform::FO_COPY);
    return FileOperationDialogs().ReportError(platform::host::texts::DroppedFilesLeftOut(unnamed), false) !=
           platform::ErrorAnswer::Cancel;
}

void CFileDropTarget::OnDragLeave(CFileListCtrl* pWnd) {
    if (m_dropHiliteItem != -1) {
        Unhighlight(pWnd, m_dropHiliteItem);
    }
    m_dropHiliteItem = -1;
}

int CFileDropTarget::Highlight(CFileListCtrl* pWnd, int item) {
    const unsigned state = pWnd->GetItemState(item, ~0u);
    if (state & LVIS_SELECTED) {
        return -1;
    }
    pWnd->SetItemState(item, state | LVIS_DROPHILITED, LVIS_DROPHILITED);
    return item;
}

void CFileDropTarget::Unhighlight(CFileListCtrl* pWnd, int item) {
    // An item that has become selected since it was painted is left as it is.
    const unsigned state = pWnd->GetItemState(item, ~0u);
    if (!(state & LVIS_SELECTED)) {
        pWnd->SetItemState(item, state & ~LVIS_DROPHILITED, LVIS_DROPHILITED);
    }
}

int CFileDropTarget::HitItem(CFileListCtrl* pWnd, QPoint point) const {
    const int item = pWnd->HitTest(point);
    return item >= 0 && item < pWnd->GetItemCount() ? item : -1;
}
