#include "app/CMainDlg.h"

#include "app/CNavToolBar.h"
#include "app/CReBar.h"
#include "app/DialogUnits.h"
#include "app/FolderTreePane.h"
#include "app/Resources.h"
#include "app/StartAhead.h"
#include "app/StatusPanes.h"
#include "browser/CFileListCtrl.h"
#include "platform/Volumes.h"
#include "platform/qt/LaunchUi.h"
#include "platform/shell/Items.h"
#include "psp/DriveDetection.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/HoldTimer.h"
#include "transfer/gui/JournalReport.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>

CMainDlg* g_pMainDlg = nullptr;

namespace {
constexpr QSize kTemplateSize(313, 199); // dialog units
constexpr int kTemplatePointSize = 8;
// The folder tree and the list beside it each keep at least this much of the window's width.
constexpr int kMinPaneWidth = 60;
} // namespace

CMainDlg::CMainDlg(QWidget* pParent) : QDialog(pParent), m_hIcon(LoadIcon(IDR_MAINFRAME)) {
    // An ordinary resizable top-level window with minimise and maximise boxes, shown in the task bar.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("KOLVA"));
    // The template's font only measures the window; its children are created with the UI font.
    resize(MapDialogSize(kTemplateSize, GetDialogBaseUnits(DialogFont(kTemplatePointSize))));
    g_pMainDlg = this;
    m_createResult = OnCreate();
}

CMainDlg::~CMainDlg() {
    // Nothing may reach a window that is gone through the global.
    if (g_pMainDlg == this) {
        g_pMainDlg = nullptr;
        SetHeldNamesReporter(nullptr);
    }
}

int CMainDlg::OnCreate() {
    if (!CreateFileList()) {
        return -1;
    }
    if (CreateNavigationBar() != 0) {
        return -1;
    }
    CreateStatusBar();
    CreateShortcuts();
    UpdateNavButtons();
    return 0;
}

bool CMainDlg::CreateFileList() {
    m_fileList = new CFileListCtrl(this);
    m_fileList->setObjectName(QStringLiteral("fileList"));
    connect(m_fileList, &CFileListCtrl::Navigated, this, &CMainDlg::OnNavigated);
    connect(m_fileList, &CFileListCtrl::StatusText, this,
            [this](const QString& text) { ShowStatusMessage(text); });
    connect(m_fileList, &CFileListCtrl::EjectFinished, this, &CMainDlg::OnEjectFinished);
    connect(m_fileList, &CFileListCtrl::PropertiesRequested, this, &CMainDlg::ShowProperties);
    connect(m_fileList, &CFileListCtrl::EjectRequested, this, [this](const QString& location) {
        m_fileList->EjectDrive(platform::DriveIndexOf(location.toStdString()));
    });
    return true;
}

platform::ILaunchUi& CMainDlg::GetLaunchUi() {
    if (m_launchUi != nullptr) {
        return *m_launchUi;
    }
    if (!m_ownLaunchUi) {
        m_ownLaunchUi = std::make_unique<platform::QtLaunchUi>(this);
    }
    return *m_ownLaunchUi;
}

void CMainDlg::OnEjectFinished(bool ejected, const QString& message) {
    // Over the window without holding it: the user reads it when the hands are free of the stick.
    auto* box = new QMessageBox(ejected ? QMessageBox::Information : QMessageBox::Warning,
                                QStringLiteral("ハードウェアの取り外し"), message, QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CMainDlg::CreateStatusBar() {
    // Messages at the left (what became of title names, a location that could not be opened or was
    // left, an eject); the counts, sizes and free space in panes at the right; the size grip in the
    // corner.
    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    m_statusBar->setSizeGripEnabled(true);
    m_statusPanes = new CStatusPanes(m_statusBar, m_fileList);
    int height = m_statusBar->sizeHint().height();
    m_statusBar->setGeometry(0, this->height() - height, width(), height);
    SetHeldNamesReporter([this, shown = QString()](const QString& text, int timeoutMs) mutable {
        if (!text.isEmpty()) {
            ShowStatusMessage(text, timeoutMs);
        } else {
            WithdrawStatusMessage(shown); // only what was said of the names, never another message
        }
        shown = text;
    });
}

void CMainDlg::ShowStatusMessage(const QString& text, int timeoutMs) {
    if (m_statusBar != nullptr) { // the list is made, and may speak, before the status bar
        m_statusBar->showMessage(text, timeoutMs);
    }
}

void CMainDlg::WithdrawStatusMessage(const QString& text) {
    if (m_statusBar != nullptr && !text.isEmpty() && m_statusBar->currentMessage() == text) {
        m_statusBar->clearMessage();
    }
}

int CMainDlg::DoModal() {
    if (m_createResult != 0) {
        return -1;
    }
    return exec();
}

void CMainDlg::EndDialog(int nResult) {
    RestoreHeldRenames();
    done(nResult);
}

bool CMainDlg::OnInitDialog() {
    CreateSystemMenu();
    setWindowIcon(m_hIcon);
    // Title names a run before could not put back (it was killed, or the power went) come back before
    // anything is listed; a file of the own name that exists again keeps the title, and that is told.
    // All three may have been done ahead while the window was being made (main begins it).
    std::optional<StartFound> ahead = TakeStartAhead();
    const QString replayed = JournalReplayMessage(ahead ? ahead->replay : ReplayRenameJournals());
    if (!replayed.isEmpty()) {
        ShowStatusMessage(replayed);
    }
    m_startPath = ahead ? ahead->startPath : FindStartFolder();
    // When the start location cannot be opened the window shows an empty list; the user goes on from there.
    m_fileList->NavigateTo(m_startPath, ahead ? std::move(ahead->listing) : std::nullopt);
    // The first icon looked up reads the icon theme, several milliseconds on a desktop. Posted, that is
    // done while the window manager maps the window instead of before the list is first painted.
    QTimer::singleShot(0, m_fileList, &CFileListCtrl::LookUpIconsOnShow);
    return true;
}

std::string CMainDlg::FindStartFolder() {
    return ::FindStartFolder();
}

void CMainDlg::OnSize(int, int, int) {
    if (!m_reBar || !m_statusBar || !m_fileList) {
        return;
    }
    int width = this->width();
    int height = this->height();
    int statusHeight = m_statusBar->height();
    // Bands may wrap differently at the new width, so the rebar is measured again once it has it.
    m_reBar->setGeometry(0, 0, width, m_reBar->CalcFixedLayout().height());
    int barHeight = m_reBar->CalcFixedLayout().height();
    m_reBar->setGeometry(0, 0, width, barHeight);
    if (m_reBar->GetBandCount() > 1) {
        FitAddressBand();
    }
    const int listHeight = std::max(0, height - statusHeight - barHeight);
    int listLeft = 0;
    if (m_folderTree != nullptr && !m_folderTree->isHidden()) {
        listLeft = std::clamp(m_folderTree->WantedWidth(), kMinPaneWidth,
                              std::max(kMinPaneWidth, width - kMinPaneWidth));
        m_folderTree->setGeometry(0, barHeight, listLeft, listHeight);
    }
    m_fileList->setGeometry(listLeft, barHeight, std::max(0, width - listLeft), listHeight);
    m_statusBar->setGeometry(0, height - statusHeight, width, statusHeight);
    m_reBar->update();
    m_fileList->doItemsLayout();
}

void CMainDlg::ShowFolderTree(bool show) {
    if (CNavButtonAction* folders = m_navToolBar->GetButtonAction(ID_VIEW_FOLDERS);
        folders != nullptr && folders->isChecked() != show) {
        folders->setChecked(show);
    }
    if (show && m_folderTree == nullptr) {
        // Made when first asked for: a window that never shows the tree reads no folders for it.
        m_folderTree = new FolderTreePane(this);
        m_folderTree->SetNavigator([this](const std::string& idBytes, const std::string& parsingName) {
            return OnTreeFolderChosen(idBytes, parsingName);
        });
        connect(m_folderTree, &FolderTreePane::WidthChanged, this,
                [this] { OnSize(SIZE_RESTORED, width(), height()); });
    }
    if (m_folderTree == nullptr) {
        return;
    }
    m_folderTree->setVisible(show);
    OnSize(SIZE_RESTORED, width(), height());
    if (show) {
        FollowInTree();
    }
}

void CMainDlg::FollowInTree() {
    if (m_folderTree == nullptr || m_folderTree->isHidden() || m_fileList->m_currentIdList == nullptr) {
        return;
    }
    m_folderTree->Follow(std::string(platform::shell::ListBytes(m_fileList->m_currentIdList)));
}

void CMainDlg::OnOK() {
    // Qt hands a key to the focused control first; Enter only bubbles up to here once that control has
    // had it and let it pass. It ends here, so Enter never closes the main window.
}

void CMainDlg::OnCancel() {
    // As with Enter: the focused control has had Esc already, and Esc never closes the main window.
}

void CMainDlg::accept() {
    OnOK();
}

void CMainDlg::reject() {
    OnCancel();
}

void CMainDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_initialised) {
        m_initialised = true;
        OnInitDialog();
    }
}

void CMainDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    int type = isMaximized() ? SIZE_MAXIMIZED : isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED;
    OnSize(type, width(), height());
}

void CMainDlg::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        OnOK();
        return;
    case Qt::Key_Escape:
        OnCancel();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void CMainDlg::closeEvent(QCloseEvent* event) {
    // The close box and Alt+F4 arrive here: the system Close command, the one way out.
    OnSysCommand(SC_CLOSE, 0);
    event->accept();
}
