// The list follows its location as other programs change it: rows come and go in place, and a location
// that goes away is left for the nearest one still there.
#include "browser/CFileListCtrl.h"
#include "browser/LiveFolder.h"
#include "browser/LiveRows.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/shell/Folders.h"
#include "platform/shell/Items.h"
#include "transfer/RenamesInForce.h"

#include <QStringLiteral>

namespace {

QString Quoted(const std::string& location) {
    return QStringLiteral("「%1」").arg(LocationToQString(location));
}

QString LeftMessage(FolderLoss loss, const std::string& lost, const std::string& shown) {
    if (loss == FolderLoss::Unmounted) {
        const int drive = platform::DriveIndexOf(lost);
        const QString what = drive >= 0 ? QStringLiteral("ドライブ %1: ").arg(QChar(u'A' + drive))
                                        : QStringLiteral("%1のドライブ").arg(Quoted(lost));
        return QStringLiteral("%1が取り外されたため、%2を表示しています。").arg(what, Quoted(shown));
    }
    return QStringLiteral("%1は削除されたか移動されたため、%2を表示しています。")
        .arg(Quoted(lost), Quoted(shown));
}

} // namespace

void CFileListCtrl::OnDeviceChange() {
    m_liveFolder->DrivesChanged();
}

void CFileListCtrl::OnFolderChange() {
    m_liveFolder->Flush();
}

std::string CFileListCtrl::HostFolderOnShow() const {
    char location[platform::kMaxPathBytes + 1];
    if (m_currentIdList == nullptr || !platform::SHGetPathFromIDListA(m_currentIdList, location)) {
        return {};
    }
    return platform::ToHostPath(location).value_or(std::string());
}

bool CFileListCtrl::ShowsComputer() const {
    const std::optional<platform::shell::Place> place =
        m_currentIdList != nullptr ? platform::shell::ResolvePlace(m_currentIdList) : std::nullopt;
    return place && place->type == platform::shell::Place::Type::Computer;
}

void CFileListCtrl::FollowLocation() {
    m_ownPassing.clear();
    m_liveFolder->Follow(HostFolderOnShow());
}

void CFileListCtrl::OnLiveChanges(const FolderChangeSet& changes, bool drives) {
    if (changes.loss != FolderLoss::None) {
        if (changes.loss == FolderLoss::Gone && m_liveFolder->StillThere()) {
            // Moved away and back, or a folder above renamed twice: the same folder is at the path again.
            FollowLocation();
            UpdateLiveRows(FolderChangeSet{{}, true, FolderLoss::None});
        } else {
            LeaveLostFolder(changes.loss);
        }
        return;
    }
    if (drives && ShowsComputer()) {
        UpdateLiveRows(FolderChangeSet{{}, true, FolderLoss::None});
        return;
    }
    const int drive = platform::DriveIndexOf(m_currentPath);
    if (drives && drive >= 0 && (platform::GetLogicalDrives() & (1u << drive)) == 0) {
        LeaveLostFolder(FolderLoss::Unmounted);
        return;
    }
    if (!changes.names.empty() || changes.all) {
        UpdateLiveRows(changes);
    }
}

void CFileListCtrl::UpdateLiveRows(const FolderChangeSet& changes) {
    if (m_currentPath.empty()) {
        return; // a location without a name cannot be listed again
    }
    std::set<std::string> renamed = OwnRenamedItems(TitleRenamesInForce());
    KnownVideoTexts known = ReusableVideoTexts(m_model->Rows(), changes);
    // Videos given their own names back since the last listing are the files they were: their texts
    // stand. The title names in force are never shown, and never opened.
    for (const ListRow& row : m_model->Rows()) {
        if (m_ownPassing.contains(row.data.parsingName) && !renamed.contains(row.data.parsingName)) {
            known.emplace(row.data.parsingName, row.text);
        }
    }
    for (const std::string& item : renamed) {
        known.emplace(item, std::string());
    }
    const BrowseContext context{m_malloc, m_desktopFolder.get(), m_specialFolders};
    ++m_liveListings;
    std::optional<FolderListing> listing = ListLocation(context, m_currentPath, m_currentPath, &known);
    if (!listing || listing->location != m_currentPath) {
        return; // gone meanwhile: its own notice follows
    }
    KeepOwnPassingStates(listing->rows, m_model->Rows(), renamed, m_malloc);
    m_model->UpdateRows(std::move(listing->rows));
    m_ownPassing = std::move(renamed);
}

void CFileListCtrl::LeaveLostFolder(FolderLoss loss) {
    const std::string lost = m_currentPath;
    IdListPtr list(m_currentIdList != nullptr ? CopyIdList(m_currentIdList) : nullptr,
                   IdListDeleter{m_malloc});
    // A folder deleted and made again under its name is there to be shown; a drive taken away is not,
    // whatever its letter's folder holds now.
    bool found = loss == FolderLoss::Gone && !lost.empty() && NavigateTo(lost) == 0;
    while (!found && list && platform::ItemSize(platform::IdBytes(list.get())) != 0) {
        list.reset(CopyParentIdList(m_malloc, list.get()));
        const std::string above = list ? GetLocationName(list.get()) : std::string();
        found = !above.empty() && NavigateTo(above) == 0;
    }
    if (!found) {
        found =
            NavigateTo(platform::shell::VirtualDisplayName(platform::shell::VirtualFolder::Computer)) == 0;
    }
    if (found && m_currentPath != lost) {
        emit StatusText(LeftMessage(loss, lost, m_currentPath));
    }
}
