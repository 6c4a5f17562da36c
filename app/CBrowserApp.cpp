#include "app/CBrowserApp.h"

#include "app/BrowserStyle.h"
#include "app/CMainDlg.h"
#include "app/DialogUnits.h"

#include <QApplication>
#include <memory>

CBrowserApp theApp;

namespace {
constexpr int kUiPointSize = 9;
}

bool CBrowserApp::InitInstance() {
    // Before the first widget, which would make the platform style.
    QApplication::setStyle(new BrowserStyle);
    // Every window without a font of its own gets the Japanese UI face.
    QApplication::setFont(DialogFont(kUiPointSize));
    auto dlg = std::make_unique<CMainDlg>();
    dlg->DoModal();
    return false;
}
