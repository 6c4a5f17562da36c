#include "transfer/gui/BesideTheWindow.h"

#include <QCoreApplication>
#include <QObject>
#include <thread>

void RunBesideTheWindow(QObject& gui, const std::function<void()>& work) {
    bool finished = false;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
        }
        QMetaObject::invokeMethod(
            &gui, [&finished] { finished = true; }, Qt::QueuedConnection);
    });
    // Not an event loop of its own: once the application has been told to exit, a new loop would end at
    // once, and the worker, and whatever it waits for from this thread, would be left behind.
    while (!finished) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    worker.join();
}
