/*
 * Lists the contents of several trash folders as one flat folder. EnumObjects() asks
 * TrashFolders() anew on each call, and AddTrashItems() appends the entries of one folder after
 * another to a shared vector. That vector is complete before the enumerator is made from it, so
 * the caller walks a snapshot.
 */
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/shell/Folders.h"
#include "platform/shell/TrashInfo.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

// The Recycle Bin shows the freedesktop.org trash: the home trash and the trash folders of every other
// drive (the shared one and the user's own). An item parses as the path of its file inside the trash and
// shows its original name.
namespace platform::shell {
namespace {

void AddTrashItems(const std::string& trash, uint32_t flags, std::vector<std::string>& items) {
    const std::string files = trash + "/files";
    // TrashFolders() names folders without checking that they all exist, so one that can't be
    // opened just adds no items.
    DIR* dir = opendir(files.c_str());
    if (dir == nullptr) {
        return;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        const std::string hostPath = files + "/" + name;
        const std::optional<std::string> location = FromHostPath(hostPath);
        if (!location) {
            continue;
        }
        // The recorded name comes first, then the file's own name in the trash when there is no
        // record or it can't be converted. An entry with neither is left out.
        std::optional<std::string> shown;
        if (const std::optional<std::string> original =
                ReadTrashInfoOriginalName(trash + "/info/" + name + ".trashinfo")) {
            shown = HostNameToAnsi(*original);
        }
        if (!shown) {
            shown = HostNameToAnsi(name);
        }
        if (!shown) {
            continue;
        }
        struct stat info {};
        // stat() follows links, so a link to a folder counts as a folder; a dangling link fails
        // here and counts as a file.
        const bool folder = stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if ((flags & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) == 0) {
            continue;
        }
        // The payload is the location, a NUL, then the shown name. An item that AppendItem()
        // refuses is skipped and the walk goes on.
        std::string payload = *location;
        payload.push_back('\0');
        payload.append(*shown);
        std::string item;
        if (AppendItem(item, ItemKind::TrashEntry, folder ? kEntryFolder : 0, payload)) {
            items.push_back(std::move(item));
        }
    }
    closedir(dir);
}

class RecycleBinFolder final : public FolderBase {
public:
    using FolderBase::FolderBase;
    HRESULT EnumObjects(uint32_t flags, std::unique_ptr<IEnumIDList>* enumerator) override {
        std::vector<std::string> items;
        for (const std::string& trash : TrashFolders()) {
            AddTrashItems(trash, flags, items);
        }
        *enumerator = MakeListEnum(std::move(items));
        return S_OK;
    }
};

} // namespace

std::unique_ptr<IShellFolder> MakeRecycleBinFolder(std::string absolute) {
    return std::make_unique<RecycleBinFolder>(std::move(absolute), std::string());
}

} // namespace platform::shell
