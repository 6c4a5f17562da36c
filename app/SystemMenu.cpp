#include "app/CAboutDlg.h"
#include "app/CAddressComboBoxEx.h"
#include "app/CMainDlg.h"
#include "app/CReBar.h"
#include "app/Resources.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QShortcut>
#include <QStatusBar>
#include <QWindow>

// The window menu. Qt cannot add to the window manager's own menu, so Alt+Space opens one of ours with
// what the window manager lets a program do, and the About entry at its end. Most window managers keep
// Alt+Space for their own menu, so a right-click on the bars at the top and bottom opens ours too.

void CMainDlg::CreateSystemMenu() {
    m_systemMenu = new QMenu(this);
    m_systemMenu->setObjectName(QStringLiteral("systemMenu"));
    struct Entry {
        const char* text;
        unsigned command;
    };
    const Entry entries[] = {{"元のサイズに戻す(&R)", SC_RESTORE}, {"移動(&M)", SC_MOVE},
                             {"サイズ変更(&S)", SC_SIZE},          {"最小化(&N)", SC_MINIMIZE},
                             {"最大化(&X)", SC_MAXIMIZE},          {"閉じる(&C)\tAlt+F4", SC_CLOSE}};
    for (const Entry& entry : entries) {
        if (entry.command == SC_CLOSE) {
            m_systemMenu->addSeparator();
        }
        QAction* action = m_systemMenu->addAction(QString::fromUtf8(entry.text));
        action->setData(entry.command);
        connect(action, &QAction::triggered, this,
                [this, command = entry.command] { OnSysCommand(command, 0); });
    }
    QString about = LoadString(IDS_ABOUTBOX);
    if (!about.isEmpty()) {
        m_systemMenu->addSeparator();
        QAction* action = m_systemMenu->addAction(about);
        action->setData(IDM_ABOUTBOX);
        connect(action, &QAction::triggered, this, [this] { OnSysCommand(IDM_ABOUTBOX, 0); });
    }
    connect(m_systemMenu, &QMenu::aboutToShow, this, [this] {
        bool zoomed = isMaximized() || isMinimized();
        for (QAction* action : m_systemMenu->actions()) {
            unsigned command = action->data().toUInt();
            if (command == SC_RESTORE) {
                action->setEnabled(zoomed);
            } else if (command == SC_MOVE || command == SC_SIZE) {
                action->setEnabled(!zoomed);
            } else if (command == SC_MAXIMIZE) {
                action->setEnabled(!isMaximized());
            } else if (command == SC_MINIMIZE) {
                action->setEnabled(!isMinimized());
            }
        }
    });
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this, this,
                  [this] { ShowSystemMenu(mapToGlobal(QPoint(0, 0))); });
    // Every part of the bars is watched, as a disabled button passes no right-click on to its toolbar;
    // the address box keeps its own edit menu.
    for (QWidget* bar : {static_cast<QWidget*>(m_reBar), static_cast<QWidget*>(m_statusBar)}) {
        if (!bar) {
            continue;
        }
        bar->installEventFilter(this);
        for (QWidget* part : bar->findChildren<QWidget*>()) {
            if (OpensWindowMenu(part)) {
                part->installEventFilter(this);
            }
        }
    }
    // Window managers usually take Alt+F4 themselves; without one it still closes the window.
    new QShortcut(QKeySequence(Qt::ALT | Qt::Key_F4), this, this, [this] { OnSysCommand(SC_CLOSE, 0); });
}

void CMainDlg::ShowSystemMenu(const QPoint& globalPos) {
    m_systemMenu->popup(globalPos);
}

bool CMainDlg::OpensWindowMenu(QObject* watched) const {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Popups such as the overflow menu are windows of their own, with their own right-click.
    if (!widget || widget->isWindow() || widget == m_addressBox || m_addressBox->isAncestorOf(widget)) {
        return false;
    }
    return widget == m_reBar || widget == m_statusBar || m_reBar->isAncestorOf(widget) ||
           m_statusBar->isAncestorOf(widget);
}

bool CMainDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress && OnNavMouseButton(static_cast<QMouseEvent*>(event))) {
        return true;
    }
    if (event->type() == QEvent::ContextMenu && OpensWindowMenu(watched)) {
        ShowSystemMenu(static_cast<QContextMenuEvent*>(event)->globalPos());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CMainDlg::OnSysCommand(unsigned nID, long) {
    if ((nID & 0xFFF0) == IDM_ABOUTBOX) {
        CAboutDlg dlgAbout(this);
        dlgAbout.DoModal();
    } else if (nID == SC_CLOSE) {
        EndDialog(IDOK);
    } else {
        DefaultSysCommand(nID);
    }
}

void CMainDlg::DefaultSysCommand(unsigned nID) {
    switch (nID & 0xFFF0) {
    case SC_RESTORE:
        showNormal();
        break;
    case SC_MINIMIZE:
        showMinimized();
        break;
    case SC_MAXIMIZE:
        showMaximized();
        break;
    case SC_MOVE:
        if (QWindow* window = windowHandle()) {
            window->startSystemMove();
        }
        break;
    case SC_SIZE:
        if (QWindow* window = windowHandle()) {
            window->startSystemResize(Qt::RightEdge | Qt::BottomEdge);
        }
        break;
    default:
        break;
    }
}
