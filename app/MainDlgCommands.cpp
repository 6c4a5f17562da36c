#include "app/AnsiCase.h"
#include "app/CAddressComboBoxEx.h"
#include "app/CMainDlg.h"
#include "app/CNavToolBar.h"
#include "app/CPropertiesDlg.h"
#include "app/FolderTreePane.h"
#include "app/HostPathInput.h"
#include "app/Resources.h"
#include "browser/CFileListCtrl.h"
#include "platform/shell/Items.h"

#include <QDir>
#include <cstring>
#include <utility>

// The navigation commands. The file list keeps the history stacks; each command decides from the
// result of NavigateTo what to push, pop or clear, so that a failed navigation changes no stack.

void CMainDlg::OnCommand(int id) {
    // Title names held for a receiver stay: a navigation into their folder puts them back itself.
    switch (id) {
    case ID_NAV_BACK:
        OnNavBack();
        break;
    case ID_NAV_FORWARD:
        OnNavForward();
        break;
    case ID_NAV_UP:
        OnNavUp();
        break;
    case ID_VIEW_FOLDERS:
        ShowFolderTree(m_navToolBar->GetButtonAction(ID_VIEW_FOLDERS)->isChecked());
        break;
    case ID_VIEW_MODE:
        OnViewCommand();
        break;
    case ID_NAV_GO:
        OnNavGo();
        break;
    default:
        break;
    }
}

void CMainDlg::OnNavigated(const QString& location) {
    m_addressBox->SetWindowText(location);
    UpdateNavButtons();
    FollowInTree();
    // What was said of a location that could not be opened is over once another is open.
    WithdrawStatusMessage(std::exchange(m_goMessage, QString()));
}

void CMainDlg::UpdateNavButtons() {
    if (!m_navToolBar || !m_fileList) {
        return;
    }
    const unsigned char* current = platform::IdBytes(m_fileList->m_currentIdList);
    bool belowDesktop = current != nullptr && platform::ItemSize(current) != 0;
    m_navToolBar->SetButtonEnabled(ID_NAV_BACK, m_fileList->m_backStack != nullptr);
    m_navToolBar->SetButtonEnabled(ID_NAV_FORWARD, m_fileList->m_forwardStack != nullptr);
    m_navToolBar->SetButtonEnabled(ID_NAV_UP, belowDesktop);
}

void CMainDlg::OnNavBack() {
    OnNavHistory(true);
}

void CMainDlg::OnNavForward() {
    OnNavHistory(false);
}

void CMainDlg::OnNavHistory(bool back) {
    HistoryNode** from = back ? &m_fileList->m_backStack : &m_fileList->m_forwardStack;
    HistoryNode** to = back ? &m_fileList->m_forwardStack : &m_fileList->m_backStack;
    std::string target = m_fileList->PopHistory(from);
    if (target.empty()) {
        // An empty stack, or an entry left by a location without a name: consumed, nowhere to go.
        UpdateNavButtons();
        return;
    }
    std::string previous = m_fileList->GetCurrentPath();
    if (m_fileList->NavigateTo(target) != 0) {
        m_fileList->PushHistory(from, target);
        return;
    }
    m_fileList->PushHistory(to, previous);
    UpdateNavButtons();
}

void CMainDlg::OnNavUp() {
    // Nothing is open yet, or the desktop is, which has no parent: Up's button is disabled then too.
    LPCITEMIDLIST current = m_fileList->m_currentIdList;
    if (current == nullptr || platform::ItemSize(platform::IdBytes(current)) == 0) {
        return;
    }
    std::string previous = m_fileList->GetCurrentPath();
    unsigned size =
        m_fileList->GetIdListSize(current) - m_fileList->GetIdListSize(m_fileList->FindLastId(current)) + 2;
    auto* parent = static_cast<unsigned char*>(m_fileList->m_malloc->Alloc(size));
    if (parent == nullptr) {
        return;
    }
    std::memcpy(parent, platform::IdBytes(current), size - 2);
    platform::SetItemSize(parent + size - 2, 0);
    std::string location = m_fileList->GetLocationName(reinterpret_cast<LPCITEMIDLIST>(parent));
    m_fileList->m_malloc->Free(parent);
    if (m_fileList->NavigateTo(location) != 0) {
        return;
    }
    m_fileList->PushHistory(&m_fileList->m_backStack, previous);
    m_fileList->ClearHistory(&m_fileList->m_forwardStack);
    UpdateNavButtons();
}

void CMainDlg::OnNavGo() {
    const QString text = m_addressBox->GetWindowText();
    std::optional<std::string> typed;
    if (std::optional<std::string> hostPath = TypedHostPath(text, QDir::homePath())) {
        // A path of this machine opens under its drive's name, which the address box then shows.
        HostPathLocation mapped = LocationOfHostPath(*hostPath, text);
        if (!mapped.location) {
            m_goMessage = mapped.problem;
            ShowStatusMessage(m_goMessage);
            return;
        }
        typed = std::move(mapped.location);
    } else {
        // Text the code page cannot hold would reach the list with stand-in characters and could name
        // another file; such a Go fails like any location that cannot be opened.
        typed = LocationFromQString(text);
    }
    // A failure changes nothing, and the typed text stays for the user to mend.
    if (!typed || GoToLocation(*typed) != 0) {
        if (!text.isEmpty()) {
            m_goMessage = LocationNotFoundText(text);
            ShowStatusMessage(m_goMessage);
        }
    }
}

int CMainDlg::GoToLocation(const std::string& location) {
    std::string previous = m_fileList->GetCurrentPath();
    if (m_fileList->NavigateTo(location) != 0) {
        return -1;
    }
    if (!EqualNoCaseAnsi(location, previous)) {
        m_fileList->PushHistory(&m_fileList->m_backStack, previous);
        m_fileList->ClearHistory(&m_fileList->m_forwardStack);
    }
    UpdateNavButtons();
    return 0;
}

void CMainDlg::OnViewCommand() {
    // Views opens its menu wherever it is pressed and gives no command of its own.
}

bool CMainDlg::OnTreeFolderChosen(const std::string& idBytes, const std::string& parsingName) {
    // Gone to under the name the address box would show for it, so that choosing the folder on show
    // records nothing, as Go with its own name does not.
    IdListPtr list(platform::shell::NewIdList(idBytes), IdListDeleter{m_fileList->m_malloc});
    std::string location = list ? m_fileList->GetLocationName(list.get()) : std::string();
    if (location.empty()) {
        location = parsingName;
    }
    if (!location.empty() && GoToLocation(location) == 0) {
        return true;
    }
    m_goMessage = LocationNotFoundText(LocationToQString(location));
    ShowStatusMessage(m_goMessage);
    return false;
}

void CMainDlg::ShowProperties() {
    // A dialog of its own that stays while the user goes on browsing; it goes when closed.
    auto* dialog = new CPropertiesDlg(this, SubjectOfList(*m_fileList), m_folderCounter);
    dialog->show();
}
