#include "transfer/gui/HoldTimer.h"

#include "transfer/HeldRenames.h"
#include "transfer/gui/JournalReport.h"

#include <QCoreApplication>
#include <QTimer>
#include <utility>

namespace {

// Often enough that names go back within a moment of the receiver's last read; the watch keeps every
// opening and closing meanwhile, and the mount table every change. Names waiting for their stick, which
// may never come back, are looked after less often.
constexpr int kCheckIntervalMs = 200;
constexpr int kWaitingIntervalMs = 1000;

struct Monitor {
    QTimer* timer = nullptr;
    std::function<void(const QString&, int)> reporter;
    std::function<std::unique_ptr<platform::host::IMountTableSource>()> makeSource;
    std::unique_ptr<platform::host::IMountTableSource> mounts;
    uint64_t toldVersion = 0;
};

Monitor& TheMonitor() {
    static Monitor monitor;
    return monitor;
}

bool Watching() {
    return HasHeldRenames() || !HeldNames().waiting.empty();
}

void Tell(Monitor& monitor) {
    const HeldNamesState& names = HeldNames();
    if (names.version == monitor.toldVersion) {
        return;
    }
    monitor.toldVersion = names.version;
    if (monitor.reporter) {
        const HeldNamesText text = HeldNamesMessage(names);
        monitor.reporter(text.text, text.timeoutMs);
    }
}

void Check() {
    Monitor& monitor = TheMonitor();
    CheckHeldRenames();
    if (monitor.mounts && monitor.mounts->Changed()) {
        MountsChanged();
    }
    Tell(monitor);
    if (!Watching()) {
        monitor.timer->stop();
        monitor.mounts.reset();
    } else {
        monitor.timer->setInterval(HasHeldRenames() ? kCheckIntervalMs : kWaitingIntervalMs);
    }
}

} // namespace

void StartHoldTimer() {
    Monitor& monitor = TheMonitor();
    if (monitor.timer == nullptr) {
        monitor.timer = new QTimer(QCoreApplication::instance());
        monitor.timer->setInterval(kCheckIntervalMs);
        QObject::connect(monitor.timer, &QTimer::timeout, &Check);
    }
    // The table is watched from the moment the hold begins, so that a stick taken out at once is seen.
    if (Watching() && !monitor.mounts) {
        monitor.mounts = monitor.makeSource ? monitor.makeSource()
                                            : std::make_unique<platform::host::ProcMountTableSource>();
    }
    Tell(monitor);
    if (Watching()) {
        monitor.timer->start(HasHeldRenames() ? kCheckIntervalMs : kWaitingIntervalMs);
    }
}

void SetHeldNamesReporter(std::function<void(const QString& text, int timeoutMs)> reporter) {
    TheMonitor().reporter = std::move(reporter);
}

void UseHoldMountTable(std::function<std::unique_ptr<platform::host::IMountTableSource>()> makeSource) {
    Monitor& monitor = TheMonitor();
    monitor.makeSource = std::move(makeSource);
    monitor.mounts.reset();
}
