// The floor of the start-up benchmark: the least a Qt program does to show a window, an empty dialog
// shown and painted once.
#include "FirstPaint.h"

#include <QDialog>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    FirstPaintProbe probe([](QWidget* painted, int*) { return painted == painted->window(); });
    dialog.show();
    return QApplication::exec();
}
