// Qt's drag events of the list, handed to its drop target. The view's own handling is never called:
// it would scroll the list by itself near its edges and draw a drop indicator of its own.
#include "browser/CFileListCtrl.h"
#include "transfer/DropEffects.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/KeyState.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>

namespace {

// Shows the drop target's answer: the cursor of the effect, or that nothing can be dropped here.
void Answer(QDropEvent* event, unsigned effect) {
    switch (effect) {
    case DROPEFFECT_COPY:
        event->setDropAction(Qt::CopyAction);
        break;
    case DROPEFFECT_MOVE:
        event->setDropAction(Qt::MoveAction);
        break;
    case DROPEFFECT_LINK:
        event->setDropAction(Qt::LinkAction);
        break;
    default:
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace

void CFileListCtrl::dragEnterEvent(QDragEnterEvent* event) {
    Answer(event,
           m_dropTarget.OnDragEnter(this, event->mimeData(), KeyState(event->buttons(), event->modifiers()),
                                    event->position().toPoint()));
}

void CFileListCtrl::dragMoveEvent(QDragMoveEvent* event) {
    Answer(event,
           m_dropTarget.OnDragOver(this, event->mimeData(), KeyState(event->buttons(), event->modifiers()),
                                   event->position().toPoint()));
}

void CFileListCtrl::dragLeaveEvent(QDragLeaveEvent* event) {
    m_dropTarget.OnDragLeave(this);
    event->accept();
}

void CFileListCtrl::dropEvent(QDropEvent* event) {
    // A drag of this list that ends here puts its names back at once; one from elsewhere copies files,
    // and title names held after an earlier drop must be back before any file is touched.
    if (event->source() == this || (m_dragData != nullptr && event->mimeData() == m_dragData)) {
        m_droppedHere = true;
    } else {
        RestoreHeldRenames();
    }
    m_dropTarget.OnDrop(this, event->mimeData(), DROPEFFECT_COPY, event->position().toPoint());
    // The drop copied: the source is told so, and a source that offered no copy is told nothing was
    // done, so that no source ever deletes what it dragged.
    event->setDropAction(Qt::CopyAction);
    if (event->dropAction() != Qt::CopyAction) {
        event->setDropAction(Qt::IgnoreAction);
    }
    event->accept();
}
