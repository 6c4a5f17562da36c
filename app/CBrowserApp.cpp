#include "app/CBrowserApp.h"

#include "app/CMainDlg.h"
#include "app/DialogUnits.h"

#include <QApplication>
#include <memory>

CBrowserApp theApp;

namespace {
constexpr int kMenuPointSize = 9;
}

bool CBrowserApp::InitInstance() {
    // Menus and dialogs without a font of their own get the Japanese UI face.
    QApplication::setFont(DialogFont(kMenuPointSize));
    auto dlg = std::make_unique<CMainDlg>();
    dlg->DoModal();
    return false;
}
