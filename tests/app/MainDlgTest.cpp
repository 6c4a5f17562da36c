/*
 * Drives a shown main window over a fake stick and checks its opening state, how it closes, its
 * window menu, the About box, the shortcuts and the layout of its bars. Each test starts with a
 * new window that is already exposed. Where a call blocks in an event loop of its own, a
 * zero-delay timer is queued first and does its work from inside that loop. Closing is judged by
 * visibility together with the dialog result, which is 0 while the window stays open and IDOK once
 * it has been closed.
 */
#include "FakeStick.h"
#include "app/CAboutDlg.h"
#include "app/CAddressComboBoxEx.h"
#include "app/CMainDlg.h"
#include "app/CNavToolBar.h"
#include "app/CReBar.h"
#include "app/DialogUnits.h"
#include "app/Resources.h"
#include "browser/CFileListCtrl.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

class MainDlgTest : public ::testing::Test {
protected:
    // The window is built here and not in a constructor because ASSERT can stop a test from SetUp.
    // Visibility, focus and geometry mean little until the window is exposed, hence the wait.
    void SetUp() override {
        m_dlg = std::make_unique<CMainDlg>();
        m_dlg->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_dlg.get()));
    }

    // Declared before the window, so it is set up first and destroyed last, and the window has its
    // drives for its whole life.
    FakeStick m_stick;
    std::unique_ptr<CMainDlg> m_dlg;
};

TEST_F(MainDlgTest, OpensAsKolvaAtItsTemplateSize) {
    EXPECT_EQ(m_dlg->windowTitle(), QStringLiteral("KOLVA"));
    EXPECT_EQ(g_pMainDlg, m_dlg.get());
    // The template size is in dialog units, which scale with the font, so the expected pixels are
    // computed from the 8-point dialog font and not written as fixed numbers.
    EXPECT_EQ(m_dlg->size(), MapDialogSize(QSize(313, 199), GetDialogBaseUnits(DialogFont(8))));
    EXPECT_TRUE(m_dlg->windowFlags() & Qt::WindowMinMaxButtonsHint);
    for (int size : {16, 32, 48}) {
        // QIcon may return a smaller pixmap than asked for but does not enlarge one, so an equal
        // size shows that the icon really covers it.
        EXPECT_EQ(m_dlg->windowIcon().pixmap(size, size).size(), QSize(size, size)) << size;
    }
    EXPECT_TRUE(m_dlg->m_statusBar->isSizeGripEnabled());
    EXPECT_TRUE(m_dlg->m_statusBar->currentMessage().isEmpty());
}

TEST_F(MainDlgTest, GlobalPointerGoesWithTheWindow) {
    m_dlg.reset();
    EXPECT_EQ(g_pMainDlg, nullptr);
}

TEST_F(MainDlgTest, EnterAndEscNeverCloseTheWindow) {
    struct Target {
        const char* name;
        QWidget* widget;
    };
    // A plain QDialog closes on Esc and presses its default button on Enter. The keys are tried
    // from each place because a focused child may handle them before the dialog does.
    const Target targets[] = {{"file list", m_dlg->m_fileList},
                              {"address box", m_dlg->m_addressBox->GetEditCtrl()},
                              {"window", m_dlg.get()}};
    for (const Target& target : targets) {
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(target.widget, key);
            EXPECT_TRUE(m_dlg->isVisible()) << target.name << " key " << key;
        }
    }
    // Qt's Rejected is also 0, so this catches an accepted dialog, while the visibility checks
    // above catch a rejected one.
    EXPECT_EQ(m_dlg->result(), 0);
}

TEST_F(MainDlgTest, CloseBoxEndsTheWindow) {
    EXPECT_TRUE(m_dlg->close());
    EXPECT_FALSE(m_dlg->isVisible());
    // A plain QDialog would end with Rejected here; this window reports IDOK.
    EXPECT_EQ(m_dlg->result(), IDOK);
}

TEST_F(MainDlgTest, DoModalReturnsWhenTheCloseBoxIsUsed) {
    // SetUp has already shown the window, and Qt applies a change of modality only when a window
    // is shown, so it is hidden first.
    m_dlg->hide();
    // DoModal does not return until the window closes, so the close is queued beforehand and runs
    // inside its loop.
    QTimer::singleShot(0, m_dlg.get(), [this] { m_dlg->close(); });
    EXPECT_EQ(m_dlg->DoModal(), IDOK);
}

TEST_F(MainDlgTest, WindowMenuEndsWithTheAboutEntry) {
    QList<QAction*> actions = m_dlg->GetSystemMenu()->actions();
    // Fatal, because the next line indexes the second entry from the end.
    ASSERT_GE(actions.size(), 2);
    EXPECT_TRUE(actions[actions.size() - 2]->isSeparator());
    EXPECT_EQ(actions.last()->text(), QStringLiteral("バージョン情報 KOLVA(&A)..."));
}

TEST_F(MainDlgTest, AboutEntryOpensTheAboutBoxModally) {
    QString title;
    QStringList texts;
    bool hadIcon = false;
    // Runs while the trigger below is still blocked in the About box. It copies what it sees into
    // the locals, which are checked once the box has gone.
    QTimer::singleShot(0, m_dlg.get(), [&] {
        // If another modal window or none is open, the locals stay empty and the checks below fail
        // without a null pointer being used.
        auto* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
        if (!about) {
            return;
        }
        title = about->windowTitle();
        for (const char* name : {"name", "line"}) {
            texts << about->findChild<QLabel*>(QLatin1String(name))->text();
        }
        hadIcon = !about->findChild<QLabel*>(QStringLiteral("icon"))->pixmap().isNull();
        // Ends the modal loop; without this click the trigger below would not return.
        QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("ok")), Qt::LeftButton);
    });
    m_dlg->GetSystemMenu()->actions().last()->trigger();
    EXPECT_EQ(title, QStringLiteral("バージョン情報 KOLVA"));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts[0], QStringLiteral("KOLVA Version 1.0"));
    EXPECT_FALSE(texts[1].isEmpty());
    EXPECT_TRUE(hadIcon);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(m_dlg->isVisible());
}

TEST_F(MainDlgTest, EscClosesTheAboutBox) {
    // Shows that the box really opened; the window staying visible would also hold if nothing had
    // happened.
    bool wasOpen = false;
    QTimer::singleShot(0, m_dlg.get(), [&] {
        if (QWidget* about = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget())) {
            wasOpen = true;
            QTest::keyClick(about, Qt::Key_Escape);
        }
    });
    m_dlg->OnSysCommand(IDM_ABOUTBOX, 0);
    EXPECT_TRUE(wasOpen);
    EXPECT_TRUE(m_dlg->isVisible());
}

TEST_F(MainDlgTest, AltDFocusesTheAddressBox) {
    // Shortcuts and hasFocus both depend on the window being the active one.
    QApplication::setActiveWindow(m_dlg.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    // Focus starts somewhere else, so finding it on the address box shows that the shortcut moved
    // it.
    m_dlg->m_fileList->setFocus();
    QTest::keyClick(m_dlg.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(m_dlg->m_addressBox->hasFocus());
}

TEST_F(MainDlgTest, AltSpaceOpensTheWindowMenuAndAltF4Closes) {
    QApplication::setActiveWindow(m_dlg.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    QTest::keyClick(m_dlg.get(), Qt::Key_Space, Qt::AltModifier);
    // QTRY_* report to a QTest run, not to GoogleTest; wait and check here instead.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return QApplication::activePopupWidget() == m_dlg->GetSystemMenu(); }));
    // An open popup takes the keyboard, so it has to be closed before Alt+F4 can reach the window.
    m_dlg->GetSystemMenu()->close();
    EXPECT_TRUE(m_dlg->isVisible());
    QTest::keyClick(m_dlg.get(), Qt::Key_F4, Qt::AltModifier);
    EXPECT_FALSE(m_dlg->isVisible());
    EXPECT_EQ(m_dlg->result(), IDOK);
}

TEST_F(MainDlgTest, RightClickOnTheBarsOpensTheWindowMenu) {
    // Window managers keep Alt+Space for themselves; the bars must still lead to About.
    struct Target {
        const char* name;
        QWidget* widget;
    };
    const Target targets[] = {{"Back button (disabled)", m_dlg->m_navToolBar->GetButton(ID_NAV_BACK)},
                              {"Up button", m_dlg->m_navToolBar->GetButton(ID_NAV_UP)},
                              {"Go button", m_dlg->m_addressToolBar->GetButton(ID_NAV_GO)},
                              {"navigation toolbar", m_dlg->m_navToolBar},
                              {"address label", m_dlg->m_addressLabel},
                              {"rebar", m_dlg->m_reBar},
                              {"status bar", m_dlg->m_statusBar}};
    // Qt does not let a disabled widget handle a context menu event itself, so this target checks
    // that the event still leads to the menu through a parent.
    ASSERT_FALSE(m_dlg->m_navToolBar->GetButton(ID_NAV_BACK)->isEnabled());
    for (const Target& target : targets) {
        ASSERT_NE(target.widget, nullptr) << target.name;
        QPoint pos(2, 2);
        // A right click from QTest sends only mouse events, so the context menu event is built
        // here, with its global position mapped from the same point.
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, target.widget->mapToGlobal(pos));
        QApplication::sendEvent(target.widget, &event);
        EXPECT_TRUE(QTest::qWaitFor([this] {
            return QApplication::activePopupWidget() == m_dlg->GetSystemMenu();
        })) << target.name;
        // A menu left open would satisfy the wait for the next target at once.
        m_dlg->GetSystemMenu()->close();
    }
    // The address box keeps the edit menu of its own.
    QLineEdit* edit = m_dlg->m_addressBox->GetEditCtrl();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2), edit->mapToGlobal(QPoint(2, 2)));
    QTimer::singleShot(0, m_dlg.get(), [this] {
        QWidget* popup = QApplication::activePopupWidget();
        EXPECT_NE(popup, nullptr);
        EXPECT_NE(popup, m_dlg->GetSystemMenu());
        // EXPECT_NE does not stop the lambda, so the pointer is tested again before it is used.
        if (popup) {
            popup->close();
        }
    });
    QApplication::sendEvent(edit, &event);
}

TEST_F(MainDlgTest, ResizedLayoutStacksBarListAndStatusBar) {
    // Taken once, because the status bar must keep this height at every size below.
    const int statusHeight = m_dlg->m_statusBar->height();
    for (QSize size : {QSize(640, 480), QSize(300, 200), QSize(1000, 260), QSize(500, 400)}) {
        // No events are processed before the geometry is read, so the layout has to be finished
        // within the resize itself.
        m_dlg->resize(size);
        QRect bar = m_dlg->m_reBar->geometry();
        QRect list = m_dlg->m_fileList->geometry();
        QRect status = m_dlg->m_statusBar->geometry();
        EXPECT_EQ(bar.topLeft(), QPoint(0, 0)) << size.width();
        EXPECT_EQ(bar.width(), size.width());
        EXPECT_EQ(status, QRect(0, size.height() - statusHeight, size.width(), statusHeight));
        // QRect's bottom() is the last row inside the rectangle, hence the + 1 and - 1. With a bar
        // 60 high and a status bar starting at 460, bottom() is 59, so the list starts at 60 and
        // is 460 - 59 - 1 = 400 high, leaving no gap or overlap.
        EXPECT_EQ(list, QRect(0, bar.bottom() + 1, size.width(), status.top() - bar.bottom() - 1));
    }
}

TEST_F(MainDlgTest, AddressBoxFillsTheRoomBetweenLabelAndGo) {
    QWidget* go = m_dlg->m_addressToolBar->GetButton(ID_NAV_GO);
    ASSERT_NE(go, nullptr);
    int previousWidth = 0;
    for (int width : {400, 700, 1100}) {
        m_dlg->resize(width, 300);
        // Lets posted layout work finish before the positions are read.
        QApplication::processEvents();
        QRect label = m_dlg->m_addressLabel->geometry();
        QRect box = m_dlg->m_addressBox->geometry();
        QRect goRect = go->geometry();
        EXPECT_LT(label.right(), box.left()) << width;
        EXPECT_LT(box.right(), goRect.left()) << width;
        // Nothing but a small gap on either side: the box takes the rest of the row.
        EXPECT_LE(box.left() - label.right(), 12) << width;
        EXPECT_LE(goRect.left() - box.right(), 12) << width;
        // The widths only grow, so the box must gain room at each step; starting from 0 makes the
        // first step require a box that is not empty.
        EXPECT_GT(box.width(), previousWidth) << width;
        previousWidth = box.width();
    }
}

TEST_F(MainDlgTest, NarrowWindowDropsTheAddressLabelBeforeTheBox) {
    bool labelDropped = false;
    // Steps of 15 take the width from 700 to exactly 160, one small shrink at a time, so the point
    // where the label goes is found without knowing it in advance.
    for (int width = 700; width >= 160; width -= 15) {
        m_dlg->resize(width, 300);
        QApplication::processEvents();
        bool labelShown = m_dlg->m_addressLabel->isVisible();
        bool boxShown = m_dlg->m_addressBox->isVisible();
        EXPECT_TRUE(boxShown) << width;
        if (boxShown) {
            EXPECT_GE(m_dlg->m_addressBox->width(), m_dlg->m_addressBox->minimumSizeHint().width()) << width;
        }
        if (labelShown) {
            // Once gone, the label must stay away while the window keeps shrinking. The flag is
            // updated after this check, so the width at which it first disappears is not counted
            // against it.
            EXPECT_FALSE(labelDropped) << "the label came back at " << width;
        }
        labelDropped = labelDropped || !labelShown;
    }
    // Without this the test would pass even if the label were shown at every width and the order
    // of dropping never came up.
    EXPECT_TRUE(labelDropped);
    // Alt+D still reaches the box without its label.
    QApplication::setActiveWindow(m_dlg.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_dlg.get()));
    m_dlg->m_fileList->setFocus();
    QTest::keyClick(m_dlg.get(), Qt::Key_D, Qt::AltModifier);
    EXPECT_TRUE(m_dlg->m_addressBox->hasFocus());
    // Wide again, the label is back.
    m_dlg->resize(700, 300);
    QApplication::processEvents();
    EXPECT_TRUE(m_dlg->m_addressLabel->isVisible());
}

} // namespace
