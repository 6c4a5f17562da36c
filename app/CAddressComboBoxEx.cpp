#include "app/CAddressComboBoxEx.h"

#include "app/CMainDlg.h"

#include <QKeyEvent>
#include <algorithm>

namespace {

constexpr int VK_RETURN = 0x0D;

bool IsLineBreak(QChar c) {
    return c == u'\n' || c == u'\r' || c == u'\u0085' || c == u'\u2028' || c == u'\u2029';
}

} // namespace

QValidator::State CSingleLineValidator::validate(QString& input, int& pos) const {
    auto first = std::find_if(input.cbegin(), input.cend(), IsLineBreak);
    if (first == input.cend()) {
        return Acceptable;
    }
    // The field never holds a break of its own, so every break came with the text just inserted, and
    // the cursor stands at that text's end: from its first break up to the cursor goes.
    int from = static_cast<int>(first - input.cbegin());
    int to = std::max(pos, from);
    input.remove(from, to - from);
    pos = from;
    // Breaks behind the cursor (an insertion that left the cursor elsewhere) go one by one.
    input.removeIf(IsLineBreak);
    return Acceptable;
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
    m_edit->setValidator(new CSingleLineValidator(m_edit));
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
