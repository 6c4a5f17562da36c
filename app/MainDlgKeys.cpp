#include "app/CAddressComboBoxEx.h"
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"

#include <QMouseEvent>
#include <QShortcut>

// The window's keys and mouse buttons that people bring from other file browsers. Each goes through
// the same command as its toolbar button, so the history is kept as the buttons keep it. The list's
// own keys (Backspace, Enter, Delete, F5) are the list's.

void CMainDlg::CreateShortcuts() {
    struct Entry {
        QKeySequence keys;
        void (CMainDlg::*command)();
    };
    const Entry entries[] = {
        {QKeySequence(Qt::ALT | Qt::Key_Left), &CMainDlg::OnNavBack},
        {QKeySequence(Qt::Key_Back), &CMainDlg::OnNavBack},
        {QKeySequence(Qt::ALT | Qt::Key_Right), &CMainDlg::OnNavForward},
        {QKeySequence(Qt::Key_Forward), &CMainDlg::OnNavForward},
        {QKeySequence(Qt::ALT | Qt::Key_Up), &CMainDlg::OnNavUp},
        {QKeySequence(Qt::CTRL | Qt::Key_L), &CMainDlg::FocusAddressBox},
        {QKeySequence(Qt::Key_F4), &CMainDlg::FocusAddressBox},
        {QKeySequence(Qt::ALT | Qt::Key_Return), &CMainDlg::ShowProperties},
        {QKeySequence(Qt::ALT | Qt::Key_Enter), &CMainDlg::ShowProperties},
    };
    for (const Entry& entry : entries) {
        auto* shortcut = new QShortcut(entry.keys, this);
        connect(shortcut, &QShortcut::activated, this, entry.command);
        // Held down, Alt+Left would walk back through the whole history.
        shortcut->setAutoRepeat(false);
    }
    // The list and the address box take every press of a button for themselves; these two buttons
    // are the window's.
    m_fileList->viewport()->installEventFilter(this);
    m_addressBox->GetEditCtrl()->installEventFilter(this);
}

void CMainDlg::FocusAddressBox() {
    CAddressEdit* edit = m_addressBox->GetEditCtrl();
    edit->setFocus(Qt::ShortcutFocusReason);
    edit->selectAll();
}

bool CMainDlg::OnNavMouseButton(QMouseEvent* event) {
    switch (event->button()) {
    case Qt::BackButton:
        OnNavBack();
        return true;
    case Qt::ForwardButton:
        OnNavForward();
        return true;
    default:
        return false;
    }
}

void CMainDlg::mousePressEvent(QMouseEvent* event) {
    // Presses the window's other parts let pass arrive here.
    if (OnNavMouseButton(event)) {
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}
