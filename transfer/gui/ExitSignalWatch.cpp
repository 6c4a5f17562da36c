/*
 * Calls HandleExitSignal from the Qt event loop whenever the descriptor from InstallExitSignalPipe
 * becomes readable; a negative descriptor leaves nothing watched.
 */
#include "transfer/gui/ExitSignalWatch.h"

#include "transfer/ExitSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

void WatchExitSignals() {
    const int fd = InstallExitSignalPipe();
    if (fd < 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, [fd] { HandleExitSignal(fd); });
}
