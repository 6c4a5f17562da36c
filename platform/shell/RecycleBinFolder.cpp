#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/shell/Folders.h"
#include "platform/shell/TrashInfo.h"
#include "platform/shell/UserDirs.h"

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

// The Recycle Bin shows the freedesktop.org trash: the home trash and the trash folders of every other
// drive (the shared one and the user's own). An item parses as the path of its file inside the trash and
// shows its original name.
namespace platform::shell {
namespace {

// The original name recorded for a trashed file; nullopt without one.
std::optional<std::string> OriginalName(const std::string& infoPath) {
    std::ifstream in(infoPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return TrashInfoOriginalName(text);
}

// A folder itself, not a link to one, by lstat.
std::optional<struct stat> RealFolder(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return std::nullopt;
    }
    return info;
}

// The user's folder in a drive's shared trash folder, when the administrator made that folder as the
// freedesktop.org trash format asks: a real folder with the sticky bit, so that no user can take away
// another's files, and in it a real folder of the user's own. Any other is not used, as GIO does not use it.
std::optional<std::string> SharedTrash(const std::string& topFolder, const std::string& uid) {
    const std::string shared = topFolder + "/.Trash";
    const std::optional<struct stat> sharedInfo = RealFolder(shared);
    if (!sharedInfo || (sharedInfo->st_mode & S_ISVTX) == 0) {
        return std::nullopt;
    }
    const std::string own = shared + "/" + uid;
    const std::optional<struct stat> ownInfo = RealFolder(own);
    if (!ownInfo || ownInfo->st_uid != getuid()) {
        return std::nullopt;
    }
    return own;
}

std::vector<std::string> TrashFolders() {
    std::vector<std::string> folders{DataHome() + "/Trash"};
    const std::string uid = std::to_string(getuid());
    for (int index = 0; index < 26; ++index) {
        const std::optional<VolumeEntry> volume = Volumes().GetVolume(index);
        if (volume && volume->hasMedium && !volume->hostFolder.empty() && volume->hostFolder != "/") {
            if (std::optional<std::string> shared = SharedTrash(volume->hostFolder, uid)) {
                folders.push_back(std::move(*shared));
            }
            folders.push_back(volume->hostFolder + "/.Trash-" + uid);
        }
    }
    return folders;
}

void AddTrashItems(const std::string& trash, uint32_t flags, std::vector<std::string>& items) {
    const std::string files = trash + "/files";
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
        std::optional<std::string> shown;
        if (const std::optional<std::string> original =
                OriginalName(trash + "/info/" + name + ".trashinfo")) {
            shown = HostNameToAnsi(*original);
        }
        if (!shown) {
            shown = HostNameToAnsi(name);
        }
        if (!shown) {
            continue;
        }
        struct stat info {};
        const bool folder = stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        if ((flags & (folder ? SHCONTF_FOLDERS : SHCONTF_NONFOLDERS)) == 0) {
            continue;
        }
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
