#include "app/CBrowserApp.h"
#include "platform/CodePage.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The ANSI code page comes from the locale once, before any location string is made.
    platform::GetACP();
    QApplication application(argc, argv);
    theApp.InitInstance();
    return 0;
}
