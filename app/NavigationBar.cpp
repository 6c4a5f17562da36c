#include "app/CAddressComboBoxEx.h"
#include "app/CMainDlg.h"
#include "app/CNavToolBar.h"
#include "app/CReBar.h"
#include "app/Resources.h"

#include <QLabel>
#include <QLayout>
#include <QShortcut>
#include <array>

// The top of the main window: the navigation toolbar and, on a row of its own below it, the address
// toolbar with its label, the address box and Go.

namespace {

constexpr std::array<TBBUTTON, 7> kNavButtons = {{
    {0, ID_NAV_BACK, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE | BTNS_SHOWTEXT, "戻る"},
    {1, ID_NAV_FORWARD, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE, "進む"},
    {2, ID_NAV_UP, TBSTATE_ENABLED, BTNS_AUTOSIZE, "上へ"},
    {0, 0, 0, BTNS_SEP, nullptr},
    {3, ID_VIEW_FOLDERS, TBSTATE_ENABLED, BTNS_CHECK | BTNS_AUTOSIZE, "フォルダ"},
    {0, 0, 0, BTNS_SEP, nullptr},
    {4, ID_VIEW_MODE, TBSTATE_ENABLED, BTNS_DROPDOWN | BTNS_AUTOSIZE | BTNS_WHOLEDROPDOWN, "表示"},
}};

constexpr std::array<TBBUTTON, 1> kGoButton = {{
    {0, ID_NAV_GO, TBSTATE_ENABLED, BTNS_AUTOSIZE | BTNS_SHOWTEXT, "移動"},
}};

} // namespace

int CMainDlg::CreateNavigationBar() {
    if (CreateNavToolBar() != 0 || CreateAddressToolBar() != 0) {
        return -1;
    }
    CreateButtonMenus();
    CreateReBar();
    return 0;
}

int CMainDlg::CreateNavToolBar() {
    m_navToolBar = new CNavToolBar(this);
    m_navToolBar->setObjectName(QStringLiteral("navToolBar"));
    if (m_navToolBar->LoadButtonImages(IDB_NAV_NORMAL, IDB_NAV_HOT) != 0) {
        return -1;
    }
    if (!m_navToolBar->AddButtons(kNavButtons)) {
        return -1;
    }
    connect(m_navToolBar, &CNavToolBar::Command, this, &CMainDlg::OnCommand);
    return 0;
}

int CMainDlg::CreateAddressToolBar() {
    m_addressToolBar = new CNavToolBar(this);
    m_addressToolBar->setObjectName(QStringLiteral("addressToolBar"));
    if (m_addressToolBar->LoadButtonImages(IDB_GO_NORMAL, IDB_GO_HOT) != 0) {
        return -1;
    }
    // The label, then the box that takes all the room the label and Go leave, then Go.
    m_addressBox = new CAddressComboBoxEx(m_addressToolBar);
    m_addressBox->setObjectName(QStringLiteral("addressBox"));
    m_addressLabel = new QLabel(QStringLiteral("アドレス(&D)"), m_addressToolBar);
    m_addressLabel->setObjectName(QStringLiteral("addressLabel"));
    m_addressLabel->setAlignment(Qt::AlignCenter);
    m_addressLabel->setContentsMargins(4, 0, 4, 0);
    m_addressLabel->setBuddy(m_addressBox);
    m_addressLabelAction = m_addressToolBar->addWidget(m_addressLabel);
    m_addressToolBar->addWidget(m_addressBox);
    // Alt+D reaches the box through the label's mnemonic; while the label is hidden, through this.
    m_addressShortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_D), this);
    m_addressShortcut->setEnabled(false);
    connect(m_addressShortcut, &QShortcut::activated, m_addressBox,
            [this] { m_addressBox->setFocus(Qt::ShortcutFocusReason); });
    if (!m_addressToolBar->AddButtons(kGoButton)) {
        return -1;
    }
    connect(m_addressToolBar, &CNavToolBar::Command, this, &CMainDlg::OnCommand);
    return 0;
}

void CMainDlg::CreateReBar() {
    m_reBar = new CReBar(this);
    m_reBar->setObjectName(QStringLiteral("reBar"));
    m_reBar->AddBar(m_navToolBar);
    m_reBar->AddBar(m_addressToolBar);
    m_reBar->setGeometry(0, 0, width(), m_reBar->CalcFixedLayout().height());
}

void CMainDlg::FitAddressBand() {
    // A narrow window drops the label before the box gets too small to use: the toolbar would
    // otherwise hide its last widgets first, the box with them, and keep the label.
    const QLayout* layout = m_addressToolBar->layout();
    QMargins margins = layout->contentsMargins();
    QWidget* go = m_addressToolBar->GetButton(ID_NAV_GO);
    int needed = margins.left() + m_addressLabel->sizeHint().width() + layout->spacing() +
                 m_addressBox->minimumSizeHint().width() + layout->spacing() +
                 (go ? go->sizeHint().width() : 0) + margins.right();
    bool labelFits = m_addressToolBar->width() >= needed;
    if (m_addressLabelAction->isVisible() != labelFits) {
        m_addressLabelAction->setVisible(labelFits);
        m_addressShortcut->setEnabled(!labelFits);
    }
}
