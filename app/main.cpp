#include "app/CBrowserApp.h"
#include "platform/CodePage.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/ExitSignalWatch.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    // The ANSI code page comes from the locale once, before any location string is made.
    platform::GetACP();
    QApplication application(argc, argv);
    WatchExitSignals();
    theApp.InitInstance();
    // No title name given around a drag outlives the program.
    RestoreAllRenames();
    return 0;
}
