// The list as a drag source. A press on a selection may become a drag of its files, with each video's
// thumbnail, and on a PSP stick with the videos under their titles for as long as the receiver needs.
#include "browser/CFileListCtrl.h"
#include "platform/PathMap.h"
#include "platform/UriList.h"
#include "platform/Volumes.h"
#include "platform/qt/DragLoop.h"
#include "psp/DriveDetection.h"
#include "transfer/DropEffects.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/BesideTheWindow.h"
#include "transfer/gui/CFileDropSource.h"
#include "transfer/gui/HoldTimer.h"
#include "transfer/gui/InputBlocker.h"
#include "transfer/gui/KeyState.h"

#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QMouseEvent>
#include <utility>

namespace {

// Only the first path decides: all selected items lie in one folder. The stick is known by its volume,
// whatever letter reached it.
bool OnPspDrive(const std::string& pathList) {
    return IsOnPspDrive(pathList.c_str()) == 1;
}

size_t EntryCount(const std::string& pathList) {
    size_t count = 0;
    for (size_t at = 0; at < pathList.size() && pathList[at] != '\0'; at = pathList.find('\0', at) + 1) {
        ++count;
    }
    return count;
}

struct GivenTitles {
    TitleRenames renames;
    std::unique_ptr<platform::host::FileAccessWatch> watch;
};

// Renames the videos of the list and their thumbnails to their titles on a worker, as thousands of
// them take a while: the window paints meanwhile and takes no input.
GivenTitles GiveTitles(QWidget* window, std::string& pathList) {
    InputBlocker blocker(window);
    GivenTitles given;
    QObject gui;
    // What was renamed is in `given`, and the journal covers the rest.
    RunBesideTheWindow(gui, [&] {
        const std::unique_lock<std::mutex> lock = LockTitleRenames();
        given.renames = TitleRenames::Make(pathList.data(), pathList.size());
        if (!given.renames.Empty()) {
            given.watch = WatchTitleFiles(given.renames);
        }
    });
    return given;
}

} // namespace

void CFileListCtrl::mousePressEvent(QMouseEvent* event) {
    QEvent* outer = std::exchange(m_currentEvent, event);
    if (event->button() == Qt::LeftButton) {
        OnLButtonDown(KeyState(event->buttons(), event->modifiers()), event->position().toPoint());
    } else {
        Default();
    }
    m_currentEvent = outer;
}

void CFileListCtrl::mouseReleaseEvent(QMouseEvent* event) {
    QEvent* outer = std::exchange(m_currentEvent, event);
    if (event->button() == Qt::LeftButton) {
        OnLButtonUp(KeyState(event->buttons(), event->modifiers()), event->position().toPoint());
    } else {
        Default();
    }
    m_currentEvent = outer;
}

void CFileListCtrl::Default() {
    auto* mouse = static_cast<QMouseEvent*>(m_currentEvent);
    if (mouse == nullptr) {
        return;
    }
    switch (mouse->type()) {
    case QEvent::MouseButtonPress:
        QListView::mousePressEvent(mouse);
        break;
    case QEvent::MouseButtonRelease:
        QListView::mouseReleaseEvent(mouse);
        break;
    default:
        break;
    }
}

void CFileListCtrl::OnLButtonUp(unsigned, QPoint) {
    Default();
}

void CFileListCtrl::OnLButtonDown(unsigned nFlags, QPoint point) {
    // The list selects and focuses first, as for any click; a drag then takes what is selected.
    Default();
    // A press on no item clears the selection at once, as the system's list does; Qt's waits for the
    // release, and a drag of what was selected would begin from empty space.
    if (HitTest(point) == -1 && (nFlags & (MK_CONTROL | MK_SHIFT)) == 0) {
        selectionModel()->clearSelection();
    }
    if (!selectionModel()->hasSelection()) {
        return;
    }
    // Nothing is listed or renamed before the press has become a drag: a click, a press held still and
    // a press during which a key acts leave the files as they are, and the key acts on them so.
    CFileDropSource source;
    if (!source.OnBeginDrag(this, point)) {
        return;
    }
    // A drag acts on the files: names held for an earlier drop go back before they are listed.
    RestoreHeldRenames();
    std::string pathList = SelectedPathList();
    // Titles may be longer than the names they replace: room for every entry to grow to a whole path.
    pathList.resize(pathList.size() + EntryCount(pathList) * (platform::kMaxPathBytes + 1), '\0');
    GivenTitles titles;
    if (OnPspDrive(pathList)) {
        titles = GiveTitles(window(), pathList);
        // Let go while the titles were given: no drag, and the names go back with `titles`.
        if (!QGuiApplication::mouseButtons().testFlag(Qt::LeftButton)) {
            return;
        }
    }
    const bool takenElsewhere = DoDragDrop(pathList, point);
    if (takenElsewhere && !titles.renames.Empty()) {
        // The receiver may copy the files after the drop: the titles stay until it has read them.
        HoldRenames(std::move(titles.renames), std::move(titles.watch));
        StartHoldTimer();
    }
    // Otherwise the names go back here, with `titles`.
}

bool CFileListCtrl::DoDragDrop(const std::string& pathList, QPoint point) {
    auto* data = new QMimeData;
    data->setData(kUriListMimeType,
                  QByteArray::fromStdString(platform::PathListToUriList(pathList.data(), pathList.size())));
    // On the heap and left to Qt: a receiver may fetch the data after the drop has returned.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    QPoint hotSpot;
    drag->setPixmap(DragImage(point, &hotSpot));
    drag->setHotSpot(hotSpot);
    m_droppedHere = false;
    m_dragData = data;
    const Qt::DropAction action = platform::DragLoop().Exec(drag, Qt::CopyAction, Qt::CopyAction);
    m_dragData = nullptr;
    const bool here = std::exchange(m_droppedHere, false);
    return action != Qt::IgnoreAction && !here;
}
