#include "app/CAddressComboBoxEx.h"

#include "app/CMainDlg.h"

#include <QKeyEvent>

namespace {
constexpr int VK_RETURN = 0x0D;
}

CAddressEdit::CAddressEdit(QWidget* parent) : QLineEdit(parent) {}

void CAddressEdit::OnKeyDown(int nChar, int, int) {
    if (nChar == VK_RETURN && g_pMainDlg) {
        g_pMainDlg->OnNavGo();
    }
}

void CAddressEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnKeyDown(VK_RETURN, event->isAutoRepeat() ? 2 : 1, 0);
    }
    QLineEdit::keyPressEvent(event);
}

CAddressComboBoxEx::CAddressComboBoxEx(QWidget* parent) : QComboBox(parent), m_edit(new CAddressEdit(this)) {
    setEditable(true);
    setLineEdit(m_edit);
    // Typed locations are never collected as list items, and nothing is completed from them.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumContentsLength(4);
}

QString CAddressComboBoxEx::GetWindowText() const {
    return m_edit->text();
}

void CAddressComboBoxEx::SetWindowText(const QString& text) {
    m_edit->setText(text);
}
