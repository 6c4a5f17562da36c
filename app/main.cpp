#include "app/CBrowserApp.h"
#include "app/Startup.h"
#include "platform/CodePage.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/ExitSignalWatch.h"

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// What a Linux user tries first on any program; every other argument is left to Qt (-platform ...).
int AnswerOption(const char* option) {
    if (std::strcmp(option, "--version") == 0) {
        std::printf("kolva %s\n", KOLVA_VERSION);
    } else if (std::strcmp(option, "--help") == 0) {
        std::printf("usage: kolva [--version] [--help]\n"
                    "The file browser for the memory stick of a PSP. It opens the stick it finds among the\n"
                    "drives; KOLVA_DRIVES='P=removable:FOLDER' adds a folder as a drive.\n");
    } else {
        return -1;
    }
    if (std::fflush(stdout) != 0) {
        std::fprintf(stderr, "kolva: write error: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 2) {
        if (const int status = AnswerOption(argv[1]); status >= 0) {
            return status;
        }
    }
    // The ANSI code page comes from the locale once, before any location string is made.
    platform::GetACP();
    // The desktop finds the window's icon and name through its desktop entry.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kApplicationId));
    QApplication application(argc, argv);
    ReportMalformedDriveEntries(stderr);
    std::unique_ptr<QTranslator> qtTexts = LoadQtTranslations();
    WatchExitSignals();
    theApp.InitInstance();
    // No title name given around a drag outlives the program.
    RestoreAllRenames();
    return 0;
}
