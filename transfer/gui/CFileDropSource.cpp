#include "transfer/gui/CFileDropSource.h"

#include "browser/CFileListCtrl.h"

#include <QApplication>
#include <QEventLoop>
#include <QMouseEvent>
#include <QTimer>

namespace {

bool LeftButtonDown() {
    return QGuiApplication::mouseButtons().testFlag(Qt::LeftButton);
}

} // namespace

bool CFileDropSource::OnBeginDrag(CFileListCtrl* pWnd, QPoint point) {
    if (!LeftButtonDown()) {
        return false;
    }
    QEventLoop wait;
    m_wait = &wait;
    m_press = point;
    m_begin = false;
    pWnd->viewport()->installEventFilter(this);
    QTimer::singleShot(QApplication::startDragTime(), &wait, [this] {
        m_begin = LeftButtonDown();
        m_wait->quit();
    });
    wait.exec();
    pWnd->viewport()->removeEventFilter(this);
    m_wait = nullptr;
    return m_begin;
}

bool CFileDropSource::eventFilter(QObject*, QEvent* event) {
    if (m_wait == nullptr) {
        return false;
    }
    if (event->type() == QEvent::MouseMove) {
        const auto* move = static_cast<QMouseEvent*>(event);
        if ((move->position().toPoint() - m_press).manhattanLength() >= QApplication::startDragDistance()) {
            m_begin = true;
            m_wait->quit();
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_begin = false;
        m_wait->quit();
    }
    return false; // the release still reaches the list
}
