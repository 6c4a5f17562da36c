// The list's answers about its items, in the terms the drop target asks them.
#include "browser/CFileListCtrl.h"

#include <QItemSelectionModel>

// The row under the point, or -1 when it lies on no item.
int CFileListCtrl::HitTest(QPoint point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

int CFileListCtrl::GetItemCount() const {
    return m_model->rowCount();
}

// Only bits in `mask` are answered; an item out of range has no state, so -1 from HitTest may be
// passed on.
unsigned CFileListCtrl::GetItemState(int item, unsigned mask) const {
    if (item < 0 || item >= GetItemCount()) {
        return 0;
    }
    unsigned state = 0;
    if (selectionModel()->isSelected(m_model->index(item))) {
        state |= LVIS_SELECTED;
    }
    if (m_model->IsDropHilited(item)) {
        state |= LVIS_DROPHILITED;
    }
    return state & mask;
}

// Only the drop highlight can be set. A mask with another bit, such as LVIS_SELECTED |
// LVIS_DROPHILITED, is refused whole and changes nothing.
bool CFileListCtrl::SetItemState(int item, unsigned state, unsigned mask) {
    if (item < 0 || item >= GetItemCount() || (mask & ~LVIS_DROPHILITED) != 0) {
        return false;
    }
    if (mask & LVIS_DROPHILITED) {
        m_model->SetDropHilited(item, (state & LVIS_DROPHILITED) != 0);
    }
    return true;
}
