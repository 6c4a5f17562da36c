#pragma once

#include "app/PropertiesFacts.h"

#include <QDialog>
#include <QIcon>
#include <memory>
#include <string>

class CFileListCtrl;
class CNavToolBar;
class CReBar;
class CAddressComboBoxEx;
class CStatusPanes;
class FolderTreePane;
class QLabel;
class QAction;
class QMenu;
class QShortcut;
class QStatusBar;
namespace platform {
class ILaunchUi;
}

/// The one main window: the navigation bar at the top, the file list, and a status bar with a size
/// grip. It keeps to layout and command routing; browsing state lives in the file list.
class CMainDlg : public QDialog {
    Q_OBJECT
public:
    explicit CMainDlg(QWidget* pParent = nullptr);
    ~CMainDlg() override;

    /// Runs the window until it is closed; -1 at once when its child windows could not be created.
    int DoModal();
    void EndDialog(int nResult);

    // Commands of the navigation bar, also reached from the file list's keys.
    void UpdateNavButtons();
    void OnNavBack();
    void OnNavForward();
    void OnNavUp();
    void OnNavGo();
    /// Goes to a location as Go does: the location left is recorded on Back (unless it is the same
    /// text, case ignored) and Forward is emptied. 0 on success, -1 when it cannot be opened, and then
    /// nothing changes.
    int GoToLocation(const std::string& location);
    void OnViewCommand();
    /// Shows the folder tree at the left of the list (the Folders button pressed), or takes it away.
    void ShowFolderTree(bool show);
    /// The folder tree; nullptr until it is first shown.
    FolderTreePane* GetFolderTree() const { return m_folderTree; }
    /// Routes a command id of a toolbar button to its handler.
    void OnCommand(int id);
    /// Takes `steps` Back (or Forward) steps at once, as an entry of the buttons' history lists does:
    /// the stacks end as that many single steps leave them, and only the location reached is listed.
    void OnNavHistorySteps(bool back, int steps);
    /// The menus of the Views button and of the Back and Forward arrows.
    QMenu* GetViewMenu() const { return m_viewMenu; }
    QMenu* GetHistoryMenu(bool back) const { return back ? m_backMenu : m_forwardMenu; }

    /// Shows a message at the left of the status bar, beside the counts, for `timeoutMs` (0: until the
    /// next message, or until it is cleared).
    void ShowStatusMessage(const QString& text, int timeoutMs = 0);
    /// Takes a message away once what it said is over, unless another has taken its place.
    void WithdrawStatusMessage(const QString& text);
    /// The properties of the list's selection, or of the folder on show when nothing is selected, in
    /// a dialog of their own (Alt+Enter).
    void ShowProperties();
    /// How the properties count a folder; a test counts with its own (null: the real count).
    void SetFolderCounter(FolderCounter counter) { m_folderCounter = std::move(counter); }
    CStatusPanes* GetStatusPanes() const { return m_statusPanes; }

    void OnSysCommand(unsigned nID, long lParam);
    /// The window menu (Alt+Space) with the About entry at its end.
    QMenu* GetSystemMenu() const { return m_systemMenu; }

    /// The shell's windows around launching a document (its error message, the Open With dialog),
    /// owned by this window; a test answers them through its own, set with SetLaunchUi (null puts
    /// the window's own back).
    platform::ILaunchUi& GetLaunchUi();
    void SetLaunchUi(platform::ILaunchUi* ui) { m_launchUi = ui; }

    CFileListCtrl* m_fileList = nullptr;
    CNavToolBar* m_navToolBar = nullptr;
    CNavToolBar* m_addressToolBar = nullptr;
    CReBar* m_reBar = nullptr;
    QStatusBar* m_statusBar = nullptr;
    CAddressComboBoxEx* m_addressBox = nullptr;
    QLabel* m_addressLabel = nullptr;

protected:
    int OnCreate();
    bool OnInitDialog();
    void OnSize(int nType, int cx, int cy);
    void OnOK();
    void OnCancel();

    void accept() override;
    void reject() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool CreateFileList();
    std::string FindStartFolder();
    int CreateNavigationBar();
    int CreateNavToolBar();
    int CreateAddressToolBar();
    void CreateReBar();
    void FitAddressBand();
    void CreateStatusBar();
    void CreateSystemMenu();
    void ShowSystemMenu(const QPoint& globalPos);
    bool OpensWindowMenu(QObject* watched) const;
    void DefaultSysCommand(unsigned nID);
    void OnNavigated(const QString& location);
    /// Goes to a folder chosen in the tree; false when it could not be opened.
    bool OnTreeFolderChosen(const std::string& idBytes, const std::string& parsingName);
    /// Tells the tree the location the list shows.
    void FollowInTree();
    void OnEjectFinished(bool ejected, const QString& message);
    void OnNavHistory(bool back);
    void CreateButtonMenus();
    void FillHistoryMenu(QMenu* menu, bool back);
    void CreateShortcuts();
    /// The mouse's back and forward buttons, wherever in the window they are pressed.
    bool OnNavMouseButton(QMouseEvent* event);
    void FocusAddressBox();

    QIcon m_hIcon;
    QMenu* m_systemMenu = nullptr;
    QAction* m_addressLabelAction = nullptr;
    QShortcut* m_addressShortcut = nullptr;
    QMenu* m_viewMenu = nullptr;
    QMenu* m_backMenu = nullptr;
    QMenu* m_forwardMenu = nullptr;
    CStatusPanes* m_statusPanes = nullptr;
    FolderTreePane* m_folderTree = nullptr;
    FolderCounter m_folderCounter;
    QString m_goMessage; ///< what the status bar says of the last Go that failed
    std::unique_ptr<platform::ILaunchUi> m_ownLaunchUi;
    platform::ILaunchUi* m_launchUi = nullptr; ///< set by a test; else m_ownLaunchUi
    std::string m_startPath;
    int m_createResult = -1;
    bool m_initialised = false;
};

/// The one main window, for the code of the file list and the transfers.
extern CMainDlg* g_pMainDlg;

/// Window sizes passed to OnSize.
enum : int { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
