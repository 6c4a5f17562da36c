// A second floor of the start-up benchmark: the least a Qt program does to show a window with one
// line of Japanese text, so that the font set-up every window with text pays is seen apart.
#include "FirstPaint.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(new QLabel(QString::fromUtf8("運動会の記録 1.MP4")));
    FirstPaintProbe probe([](QWidget* painted, int*) { return painted == painted->window(); });
    dialog.show();
    return QApplication::exec();
}
