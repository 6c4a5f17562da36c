// Linked with KOLVA's own main: reports the first paint of the file list once it lists the start
// folder, so that the benchmark times the program exactly as it starts.
#include "FirstPaint.h"

#include <QCoreApplication>

namespace {

bool FileListPainted(QWidget* painted, int* rows) {
    QWidget* list = painted->parentWidget();
    auto* view = qobject_cast<QAbstractItemView*>(list);
    if (!view || view->objectName() != QLatin1String("fileList") || painted != view->viewport() ||
        !view->model() || view->model()->rowCount() == 0) {
        return false;
    }
    *rows = view->model()->rowCount();
    return true;
}

void InstallProbe() {
    new FirstPaintProbe(FileListPainted);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
