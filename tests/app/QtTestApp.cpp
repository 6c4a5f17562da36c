#include "QtTestApp.h"

QApplication& TestApplication() {
    static int argc = 1;
    static char name[] = "kolva_tests_app";
    static char* argv[] = {name, nullptr};
    static QApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        return new QApplication(argc, argv);
    }();
    return *application;
}
