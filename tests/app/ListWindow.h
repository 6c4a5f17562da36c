#pragma once

#include "FakeStick.h"
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "tests/fakes/FakeLaunch.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

/// The main window over the fake stick, opened at P:\, with the test's answers to the launch windows.
class ListWindow {
public:
    using Stack = std::vector<std::string>;

    ListWindow() : m_dlg(std::make_unique<CMainDlg>()) {
        m_dlg->SetLaunchUi(&m_ui);
        m_dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

    CMainDlg& Dlg() { return *m_dlg; }
    CFileListCtrl& List() { return *m_dlg->m_fileList; }
    fakes::ScriptedLaunchUi& Ui() { return m_ui; }
    const fakes::TempDir& Stick() const { return m_stick.Stick(); }
    const fakes::TempDir& System() const { return m_stick.System(); }
    fakes::FakeVolumes& Volumes() { return m_stick.Volumes(); }

    std::string Current() { return List().GetCurrentPath(); }
    Stack Back() { return Entries(List().m_backStack); }
    Stack Forward() { return Entries(List().m_forwardStack); }

    /// Lists a location as Go does, recording it in the history.
    void Go(const char* location) {
        const std::string previous = Current();
        ASSERT_EQ(List().NavigateTo(location), 0) << location;
        List().PushHistory(&List().m_backStack, previous);
        List().ClearHistory(&List().m_forwardStack);
        m_dlg->UpdateNavButtons();
    }

    /// The row showing `text`; -1 when there is none.
    int RowOf(const std::string& text) {
        for (int row = 0; row < List().Model()->rowCount(); ++row) {
            if (List().Model()->index(row).data().toString().toStdString() == text) {
                return row;
            }
        }
        return -1;
    }

    /// A double-click on the item shown under `text`: its first click selects it, the second opens.
    void DoubleClick(const std::string& text) {
        List().doItemsLayout();
        const QPoint center = List().visualRect(List().Model()->index(RowOf(text))).center();
        QTest::mouseClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, center);
        QTest::mouseDClick(List().viewport(), Qt::LeftButton, Qt::NoModifier, center);
    }

    /// Selects exactly the items shown under these texts, the first one made current.
    void Select(const std::vector<std::string>& texts) {
        List().clearSelection();
        for (const std::string& text : texts) {
            const int row = RowOf(text);
            ASSERT_GE(row, 0) << text;
            List().selectionModel()->select(List().Model()->index(row), QItemSelectionModel::Select);
        }
        if (!texts.empty()) {
            List().selectionModel()->setCurrentIndex(List().Model()->index(RowOf(texts.front())),
                                                     QItemSelectionModel::NoUpdate);
        }
    }

    /// A key pressed and released on the list, as the user types it.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        List().setFocus();
        QTest::keyClick(&List(), key, modifiers);
    }

private:
    static Stack Entries(const HistoryNode* stack) {
        Stack entries;
        for (; stack != nullptr; stack = stack->next) {
            entries.push_back(stack->path);
        }
        return entries;
    }

    FakeStick m_stick;
    fakes::ScriptedLaunchUi m_ui;
    std::unique_ptr<CMainDlg> m_dlg;
};
