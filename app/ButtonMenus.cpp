#include "app/CMainDlg.h"
#include "app/CNavToolBar.h"
#include "app/Resources.h"
#include "browser/CFileListCtrl.h"
#include "browser/FolderListing.h"
#include "browser/HistorySteps.h"
#include "browser/ViewModes.h"

#include <QActionGroup>
#include <QMenu>
#include <array>

// The menus of the navigation bar's drop-down buttons: the views of the list, and the places the Back
// and Forward buttons would go to.

namespace {

constexpr size_t kHistoryMenuEntries = 9;

struct ViewEntry {
    FileView mode;
    const char* text;
};

constexpr std::array<ViewEntry, 4> kViewEntries = {{
    {FileView::Thumbnails, "縮小版(&H)"},
    {FileView::LargeIcons, "大きいアイコン(&N)"},
    {FileView::List, "一覧(&L)"},
    {FileView::Details, "詳細(&D)"},
}};

QString MenuText(const QString& text) {
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

} // namespace

void CMainDlg::CreateButtonMenus() {
    m_viewMenu = new QMenu(this);
    m_viewMenu->setObjectName(QStringLiteral("viewMenu"));
    auto* views = new QActionGroup(m_viewMenu);
    views->setExclusive(true);
    for (const ViewEntry& entry : kViewEntries) {
        QAction* action = m_viewMenu->addAction(QString::fromUtf8(entry.text));
        action->setCheckable(true);
        action->setChecked(entry.mode == FileView::LargeIcons);
        action->setData(static_cast<int>(entry.mode));
        views->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, mode = entry.mode] { m_fileList->SetViewMode(mode); });
    }
    m_navToolBar->SetButtonMenu(ID_VIEW_MODE, m_viewMenu);

    m_backMenu = new QMenu(this);
    m_backMenu->setObjectName(QStringLiteral("backMenu"));
    m_forwardMenu = new QMenu(this);
    m_forwardMenu->setObjectName(QStringLiteral("forwardMenu"));
    // The entries are what the stacks hold when the arrow is pressed.
    connect(m_backMenu, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(m_backMenu, true); });
    connect(m_forwardMenu, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(m_forwardMenu, false); });
    m_navToolBar->SetButtonMenu(ID_NAV_BACK, m_backMenu);
    m_navToolBar->SetButtonMenu(ID_NAV_FORWARD, m_forwardMenu);
}

void CMainDlg::FillHistoryMenu(QMenu* menu, bool back) {
    menu->clear();
    const BrowseContext context{m_fileList->m_malloc, m_fileList->m_desktopFolder.get(),
                                m_fileList->m_specialFolders};
    const std::vector<std::string> entries =
        HistoryEntries(back ? m_fileList->m_backStack : m_fileList->m_forwardStack, kHistoryMenuEntries);
    for (size_t entry = 0; entry < entries.size(); ++entry) {
        // An entry left by a location without a name goes nowhere, but counts as a step like any other.
        const QString name = entries[entry].empty()
                                 ? QStringLiteral("(名前なし)")
                                 : LocationToQString(LocationDisplayName(context, entries[entry]));
        QAction* action = menu->addAction(MenuText(name));
        action->setToolTip(LocationToQString(entries[entry]));
        const int steps = static_cast<int>(entry) + 1;
        connect(action, &QAction::triggered, this, [this, back, steps] { OnNavHistorySteps(back, steps); });
    }
}

void CMainDlg::OnNavHistorySteps(bool back, int steps) {
    if (steps <= 1) {
        OnNavHistory(back);
        return;
    }
    HistoryNode** from = back ? &m_fileList->m_backStack : &m_fileList->m_forwardStack;
    HistoryNode** to = back ? &m_fileList->m_forwardStack : &m_fileList->m_backStack;
    const HistorySnapshot before(m_fileList->m_backStack, m_fileList->m_forwardStack);
    const BrowseContext context{m_fileList->m_malloc, m_fileList->m_desktopFolder.get(),
                                m_fileList->m_specialFolders};
    // The places passed over are only looked at, not listed: each one that could not be listed ends
    // the walk there, as a single step would fail on it.
    const std::optional<std::string> reached =
        WalkHistory(from, to, steps, m_fileList->GetCurrentPath(),
                    [&context](const std::string& location) { return CanOpenLocation(context, location); });
    if (!reached) {
        UpdateNavButtons();
        return;
    }
    if (m_fileList->NavigateTo(*reached) == 0) {
        UpdateNavButtons();
        return;
    }
    // The place reached could be opened but not listed after all: the steps are taken one by one.
    before.Restore(&m_fileList->m_backStack, &m_fileList->m_forwardStack);
    for (int step = 0; step < steps; ++step) {
        OnNavHistory(back);
    }
}
