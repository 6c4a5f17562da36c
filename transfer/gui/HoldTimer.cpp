#include "transfer/gui/HoldTimer.h"

#include "transfer/HeldRenames.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// Often enough that names go back within a moment of the receiver's last read; the watch keeps every
// opening and closing meanwhile.
constexpr int kCheckIntervalMs = 200;

} // namespace

void StartHoldTimer() {
    static QTimer* timer = nullptr;
    if (timer == nullptr) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setInterval(kCheckIntervalMs);
        QObject::connect(timer, &QTimer::timeout, [] {
            if (!CheckHeldRenames()) {
                timer->stop();
            }
        });
    }
    if (HasHeldRenames()) {
        timer->start();
    }
}
