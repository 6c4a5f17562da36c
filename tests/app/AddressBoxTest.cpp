/*
 * Checks that the address box's edit field keeps only the first line of text put into it, and that
 * Return then opens that location. Each test gets its own main window over a fake stick. The rows
 * write the cursor or selection into the text itself, so SetMarked can set up a state and Marked
 * can read one back as a single string to compare.
 */
#include "FakeStick.h"
#include "app/CAddressComboBoxEx.h"
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"

#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace {

struct PasteCase {
    const char* name;
    const char* before; ///< the box's text, '|' the cursor, or '[' and ']' around a selection
    const char* pasted;
    const char* after; ///< '|' the cursor
};

// GoogleTest finds this by argument-dependent lookup and shows the row's name for the parameter
// instead of its raw bytes.
void PrintTo(const PasteCase& row, std::ostream* out) {
    *out << row.name;
}

/// Puts text into the edit field with the cursor or selection that the markers show.
void SetMarked(QLineEdit* edit, const QString& marked) {
    QString text = marked;
    qsizetype open = text.indexOf(u'[');
    if (open >= 0) {
        qsizetype close = text.indexOf(u']');
        // The closing bracket goes first so that `open` still holds. In "P:\[AAA]\SUB" the
        // brackets stand at 3 and 7, which selects 7 - 3 - 1 = 3 characters from 3.
        text.remove(close, 1).remove(open, 1);
        edit->setText(text);
        edit->setSelection(static_cast<int>(open), static_cast<int>(close - open - 1));
        return;
    }
    // A text without brackets must contain '|', since its position is used unchecked.
    qsizetype cursor = text.indexOf(u'|');
    text.remove(cursor, 1);
    edit->setText(text);
    edit->setCursorPosition(static_cast<int>(cursor));
}

QString Marked(const QLineEdit* edit) {
    // text() returns a copy, so the marker never reaches the field.
    return edit->text().insert(edit->cursorPosition(), u'|');
}

/// The main window over the fake stick with the focus in the address box.
class AddressBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dlg = std::make_unique<CMainDlg>();
        m_dlg->show();
        // A failure here ends SetUp and keeps the test body from running with a null m_edit.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
        m_edit = m_dlg->m_addressBox->GetEditCtrl();
        m_edit->setFocus();
    }

    // Declared before m_dlg, so the stick exists before the window is made and outlives it.
    FakeStick m_stick;
    std::unique_ptr<CMainDlg> m_dlg;
    // Owned by the window; valid only while m_dlg lives.
    QLineEdit* m_edit = nullptr;
};

class AddressPasteTest : public AddressBoxTest, public ::testing::WithParamInterface<PasteCase> {};

TEST_P(AddressPasteTest, KeepsOnlyTheFirstLineOfPastedText) {
    const PasteCase& row = GetParam();
    const QString expected = QString::fromUtf8(row.after);
    // Through the clipboard, by the menu's Paste (the slot) and by the paste key.
    for (bool byKey : {false, true}) {
        // Set again for each way in, because the paste before it changed both text and cursor.
        SetMarked(m_edit, QString::fromUtf8(row.before));
        QGuiApplication::clipboard()->setText(QString::fromUtf8(row.pasted));
        if (byKey) {
            QTest::keySequence(m_edit, QKeySequence::Paste);
        } else {
            m_edit->paste();
        }
        EXPECT_EQ(Marked(m_edit), expected) << (byKey ? "paste key" : "paste");
    }
    // Text dropped onto the field goes the same way as text pasted.
    SetMarked(m_edit, QString::fromUtf8(row.before));
    m_edit->insert(QString::fromUtf8(row.pasted));
    EXPECT_EQ(Marked(m_edit), expected) << "insert";
}

// The cursor must end right after the inserted part, with the old tail kept behind it. When the
// first line is empty nothing is inserted: the second line does not take its place.
INSTANTIATE_TEST_SUITE_P(
    Pastes, AddressPasteTest,
    ::testing::Values(PasteCase{"one line", "|", "P:\\A", "P:\\A|"},
                      PasteCase{"trailing line feed", "|", "P:\\A\n", "P:\\A|"},
                      PasteCase{"trailing CRLF", "|", "P:\\A\r\n", "P:\\A|"},
                      PasteCase{"two lines", "|", "P:\\A\nP:\\B\n", "P:\\A|"},
                      PasteCase{"into the middle", "P:\\|B", "A\\x\ny", "P:\\A\\x|B"},
                      PasteCase{"over a selection", "P:\\[AAA]\\SUB", "A\r\n", "P:\\A|\\SUB"},
                      PasteCase{"a lone carriage return", "|", "P:\\A\rrest", "P:\\A|"},
                      PasteCase{"Unicode line separator", "|", "P:\\A\u2028P:\\B", "P:\\A|"},
                      PasteCase{"a first line that is empty", "x|", "\nP:\\A", "x|"}));

TEST_F(AddressBoxTest, PastedLocationWithALineBreakGoesThere) {
    // With everything selected, the paste replaces whatever location the window opened with.
    m_edit->selectAll();
    QGuiApplication::clipboard()->setText(QStringLiteral("P:\\A\n"));
    m_edit->paste();
    QTest::keyClick(m_edit, Qt::Key_Return);
    // The list's path and the box's text are checked separately, as the break must be gone from
    // both.
    EXPECT_EQ(m_dlg->m_fileList->GetCurrentPath(), "P:\\A");
    EXPECT_EQ(m_dlg->m_addressBox->GetWindowText(), QStringLiteral("P:\\A"));
}

} // namespace
