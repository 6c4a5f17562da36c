#include "transfer/gui/CFileDropSource.h"

#include "browser/CFileListCtrl.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

namespace {

bool LeftButtonDown() {
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

// Keys that only change what a drag or a click does.
bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

bool CFileDropSource::OnBeginDrag(CFileListCtrl* pWnd, QPoint point) {
    if (!LeftButtonDown()) {
        return false;
    }
    // The window itself may be modal: only another one that has come up since counts.
    const QWidget* modal = QApplication::activeModalWidget();
    QEventLoop wait;
    m_wait = &wait;
    m_viewport = pWnd->viewport();
    m_press = point;
    m_outcome = Wait::Waiting;
    // Keys go to whichever widget has the focus: the whole application is watched.
    qApp->installEventFilter(this);
    QTimer::singleShot(QApplication::startDragTime(), &wait,
                       [this] { End(LeftButtonDown() ? Wait::Begin : Wait::NoDrag); });
    wait.exec();
    qApp->removeEventFilter(this);
    m_wait = nullptr;
    m_viewport = nullptr;
    // A dialog opened meanwhile may have taken the release: only a button still held makes a drag.
    return m_outcome == Wait::Begin && LeftButtonDown() && QApplication::activeModalWidget() == modal;
}

void CFileDropSource::End(Wait outcome) {
    // The first outcome stands: a key that opened a dialog has already ruled out the drag, whatever
    // the timer finds when it fires inside that dialog.
    if (m_outcome == Wait::Waiting) {
        m_outcome = outcome;
        m_wait->quit();
    }
}

bool CFileDropSource::eventFilter(QObject* watched, QEvent* event) {
    if (m_wait == nullptr) {
        return false;
    }
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched != m_viewport) {
            return false;
        }
        if ((static_cast<QMouseEvent*>(event)->position().toPoint() - m_press).manhattanLength() >=
            QApplication::startDragDistance()) {
            End(Wait::Begin);
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            End(Wait::NoDrag);
        }
        return false; // the release still reaches the list
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        End(Wait::NoDrag);
        return false;
    case QEvent::KeyPress:
        // The key acts on the files as they are, and the press becomes no drag.
        if (!IsModifierKey(static_cast<QKeyEvent*>(event)->key())) {
            End(Wait::NoDrag);
        }
        return false;
    case QEvent::Shortcut:
    case QEvent::ApplicationDeactivate:
        End(Wait::NoDrag);
        return false;
    default:
        return false;
    }
}
