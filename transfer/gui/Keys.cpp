// The list's own keys. Each command acts first; then the list's usual handling (moving the selection,
// finding an item by its first letters) follows for every key, as in the system's list.
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "transfer/HeldRenames.h"

#include <QGuiApplication>
#include <QKeyEvent>

namespace {

enum : int { VK_BACK = 0x08, VK_RETURN = 0x0D, VK_DELETE = 0x2E, VK_F5 = 0x74 };

int VirtualKeyOf(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_F5:
        return VK_F5;
    default:
        return 0;
    }
}

// The state of Shift now, not as it was when the key went down: an auto-repeating Backspace turns
// into Forward as soon as Shift is pressed.
bool ShiftHeld() {
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
}

} // namespace

void CFileListCtrl::keyPressEvent(QKeyEvent* event) {
    OnKeyDown(VirtualKeyOf(*event), event->isAutoRepeat() ? 2 : 1, 0);
    QListView::keyPressEvent(event);
}

void CFileListCtrl::OnKeyDown(int nChar, int, int) {
    switch (nChar) {
    case VK_BACK:
        RestoreHeldRenames();
        if (g_pMainDlg != nullptr) {
            if (ShiftHeld()) {
                g_pMainDlg->OnNavForward();
            } else {
                g_pMainDlg->OnNavBack();
            }
        }
        break;
    case VK_RETURN:
        OpenSelectedItem();
        break;
    case VK_F5:
        RestoreHeldRenames();
        NavigateTo(std::string());
        break;
    default:
        break;
    }
}
