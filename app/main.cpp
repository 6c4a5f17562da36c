#include "app/CBrowserApp.h"
#include "app/Startup.h"
#include "platform/CodePage.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The ANSI code page comes from the locale once, before any location string is made.
    platform::GetACP();
    // The desktop finds the window's icon and name through its desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication application(argc, argv);
    ReportMalformedDriveEntries(stderr);
    std::unique_ptr<QTranslator> qtTexts = LoadQtTranslations();
    theApp.InitInstance();
    return 0;
}
