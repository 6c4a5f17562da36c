// The list's own keys. Each command acts first; then the list's usual handling (moving the selection,
// finding an item by its first letters) follows for every key, as in the system's list. The keys of
// editing (the clipboard, select all, rename, the context menu) are the list's alone: its usual
// handling would copy the focused item's text over the files just put on the clipboard.
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "platform/FileOperation.h"
#include "transfer/HeldRenames.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <cstring>
#include <memory>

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

// Bytes of a path list up to and including its final NUL.
size_t PathListBytes(const char* list) {
    const char* end = list;
    while (*end != '\0') {
        end += std::strlen(end) + 1;
    }
    return static_cast<size_t>(end - list) + 1;
}

} // namespace

void CFileListCtrl::keyPressEvent(QKeyEvent* event) {
    // A key the rename's editor passed on (Enter, which also commits the name) is not the list's: Enter
    // would open the item being renamed.
    if (IsRenaming() && !hasFocus()) {
        event->ignore();
        return;
    }
    if (OnEditKey(*event)) {
        event->accept();
        return;
    }
    OnKeyDown(VirtualKeyOf(*event), event->isAutoRepeat() ? 2 : 1, 0);
    QListView::keyPressEvent(event);
}

bool CFileListCtrl::OnEditKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const int key = event.key();
    if (modifiers == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_C:
        case Qt::Key_Insert:
            CopySelectionToClipboard(false);
            return true;
        case Qt::Key_X:
            CopySelectionToClipboard(true);
            return true;
        case Qt::Key_V:
            PasteFromClipboard();
            return true;
        case Qt::Key_A:
            selectAll();
            return true;
        default:
            return false;
        }
    }
    if (modifiers == Qt::ShiftModifier && key == Qt::Key_Insert) {
        PasteFromClipboard();
        return true;
    }
    if ((modifiers == Qt::NoModifier && key == Qt::Key_Menu) ||
        (modifiers == Qt::ShiftModifier && key == Qt::Key_F10)) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QCoreApplication::sendEvent(this, &menu);
        return true;
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_F2) {
        BeginRename();
        return true;
    }
    return false;
}

void CFileListCtrl::OnKeyDown(int nChar, int, int) {
    switch (nChar) {
    case VK_BACK:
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
    case VK_DELETE: {
        RestoreHeldRenames();
        // With nothing selected the shell gets the empty list, and the location is still listed again.
        const std::unique_ptr<char[]> paths(GetSelectedPaths(nullptr));
        RunFileOperation(paths.get(), PathListBytes(paths.get()), m_currentPath.c_str(), platform::FO_DELETE,
                         ShiftHeld() ? 0u : unsigned{platform::FOF_ALLOWUNDO});
        break;
    }
    case VK_F5:
        NavigateTo(std::string());
        break;
    default:
        break;
    }
}
