/*
 * While an InputBlocker lives, its application-wide event filter drops user input to widgets and
 * keeps the owner window from closing; painting and timers go on. Input still reaches the active
 * modal dialog and the windows it owns, so a question asked meanwhile can be answered.
 */
#include "transfer/gui/InputBlocker.h"

#include <QApplication>
#include <QEvent>

namespace {

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

// True when the widget belongs to the modal dialog on screen (or to a window that dialog owns).
bool InActiveModal(const QWidget* widget) {
    const QWidget* modal = QApplication::activeModalWidget();
    // Climbs from window to owning window, so a popup opened from the dialog counts as part of it.
    // With no modal dialog the loop never runs and all input is blocked.
    for (const QWidget* window = widget->window(); modal != nullptr && window != nullptr;
         window = window->parentWidget() != nullptr ? window->parentWidget()->window() : nullptr) {
        if (window == modal) {
            return true;
        }
    }
    return false;
}

} // namespace

InputBlocker::InputBlocker(QWidget* owner) : m_owner(owner) {
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker() {
    qApp->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the events of non-widget objects too; the cast below relies on this check.
    if (!watched->isWidgetType()) {
        return false;
    }
    if (event->type() == QEvent::Close && watched == m_owner) {
        event->ignore(); // a close event that is merely swallowed would still count as accepted
        return true;
    }
    if (IsUserInput(event->type()) && !InActiveModal(static_cast<QWidget*>(watched))) {
        event->ignore();
        return true;
    }
    return false;
}
