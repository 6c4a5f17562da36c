#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QValidator>

/// Keeps a single-line field to one line: of text pasted or dropped with line breaks (a path copied
/// from a terminal usually ends in one) only the first line stays.
class CSingleLineValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

/// The edit field of the address box: Enter runs Go before the field's own handling of the key.
class CAddressEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CAddressEdit(QWidget* parent = nullptr);

    void OnKeyDown(int nChar, int nRepCnt, int nFlags);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// The address box: an editable combo box whose drop-down list stays empty; only its text is used.
class CAddressComboBoxEx : public QComboBox {
    Q_OBJECT
public:
    explicit CAddressComboBoxEx(QWidget* parent);

    CAddressEdit* GetEditCtrl() const { return m_edit; }
    QString GetWindowText() const;
    void SetWindowText(const QString& text);

private:
    CAddressEdit* m_edit;
};
