// The selection as a path list: what a drag hands over and what Delete deletes.
#include "browser/CFileListCtrl.h"
#include "psp/PathHelpers.h"
#include "transfer/PathListBuilder.h"
#include "transfer/gui/SelectedRows.h"

#include <QItemSelectionModel>
#include <algorithm>
#include <cstring>

namespace {

constexpr int kFileKind = 1;

// The folder whose children the list shows: the current location's, else the desktop.
std::unique_ptr<platform::IShellFolder> CurrentFolder(CFileListCtrl& list) {
    std::unique_ptr<platform::IShellFolder> folder;
    if (list.m_currentIdList != nullptr &&
        list.m_desktopFolder->BindToObject(list.m_currentIdList, &folder) == platform::S_OK && folder) {
        return folder;
    }
    folder.reset();
    platform::SHGetDesktopFolder(&folder);
    return folder;
}

// The full parsing name of each selected item that has one, in the order of the list.
std::vector<std::string> SelectedNames(CFileListCtrl& list) {
    std::vector<std::string> names;
    const std::unique_ptr<platform::IShellFolder> folder = CurrentFolder(list);
    if (!folder) {
        return names;
    }
    for (int row : SelectedRows(*list.selectionModel())) {
        const ListItemData* record = list.ItemData(row);
        platform::STRRET name;
        if (record == nullptr || folder->GetDisplayNameOf(record->childIdList, platform::SHGDN_FORPARSING,
                                                          &name) != platform::S_OK) {
            continue;
        }
        std::string path = list.GetChildPath(record->childIdList, name);
        if (!path.empty()) {
            names.push_back(std::move(path));
        }
    }
    return names;
}

} // namespace

std::string CFileListCtrl::SelectedPathList() {
    PathListBuilder list;
    for (const std::string& name : SelectedNames(*this)) {
        list.AddWithCompanion(name);
    }
    list.AddCompanions();
    return list.Finish();
}

char* CFileListCtrl::GetSelectedPaths(char* buffer) {
    std::string list = SelectedPathList();
    size_t capacity = static_cast<size_t>(GetSelectedPathsSize());
    if (buffer == nullptr) {
        // The files may have changed since the size was asked: the list is never cut for that.
        capacity = std::max(capacity, list.size());
        buffer = new char[capacity];
    }
    if (list.size() > capacity) {
        // Whole entries only, and the list still ended: a cut entry would name another file.
        size_t end = 0;
        for (size_t next = 0; list[next] != '\0' && next + std::strlen(&list[next]) + 2 <= capacity;) {
            next += std::strlen(&list[next]) + 1;
            end = next;
        }
        list.assign(list, 0, end);
        list.append(end == 0 ? 2 : 1, '\0');
    }
    std::memcpy(buffer, list.data(), list.size());
    return buffer;
}

int CFileListCtrl::GetSelectedPathsSize() {
    size_t size = 1;
    for (const std::string& name : SelectedNames(*this)) {
        size += name.size() + 1;
        if (HasMp4Extension(name) != 0 &&
            GetPathKind(name.substr(0, name.size() - 4) + ".THM") == kFileKind) {
            size += name.size() + 1;
        }
    }
    return static_cast<int>(std::max<size_t>(size, 2));
}
