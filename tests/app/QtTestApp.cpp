#include "QtTestApp.h"

QApplication& TestApplication() {
    // The test program's main makes the application before any test runs.
    return *static_cast<QApplication*>(QCoreApplication::instance());
}
