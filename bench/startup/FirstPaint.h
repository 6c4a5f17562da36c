#pragma once

// The moment a program has painted its window for the first time, as the start-up benchmark's
// helpers report it: one line "painted_ns=T rows=N" on stdout (T on CLOCK_MONOTONIC), then the
// program ends at once.

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

/// Reports the first paint of `target` (any widget when null) once `ready` holds for it.
class FirstPaintProbe : public QObject {
public:
    using Ready = bool (*)(QWidget* painted, int* rows);

    explicit FirstPaintProbe(Ready ready) : QObject(qApp), m_ready(ready) { qApp->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        int rows = 0;
        if (!m_seen && event->type() == QEvent::Paint && watched->isWidgetType() &&
            m_ready(static_cast<QWidget*>(watched), &rows)) {
            m_seen = true;
            // The paint is under way; the moment after it, the window is on the screen.
            QTimer::singleShot(0, [rows] { Report(rows); });
        }
        return false;
    }

private:
    static void Report(int rows) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::printf("painted_ns=%lld rows=%d\n",
                    static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec, rows);
        std::fflush(stdout);
        _exit(0);
    }

    Ready m_ready;
    bool m_seen = false;
};
