#include "platform/shell/TrashInfo.h"

#include "platform/TextCodec.h"
#include "platform/Volumes.h"
#include "platform/shell/UserDirs.h"

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shell {

namespace {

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

} // namespace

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

std::optional<std::string> TrashInfoOriginalName(std::string_view text) {
    // A key means what its group says; a Path= of another group, or before any, names nothing.
    bool inTrashInfo = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.substr(0, 1) == "[") {
            inTrashInfo = line == "[Trash Info]";
        } else if (inTrashInfo && line.substr(0, 5) == "Path=") {
            std::string path = PercentDecode(line.substr(5));
            while (!path.empty() && path.back() == '/') {
                path.pop_back();
            }
            const size_t slash = path.rfind('/');
            std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            return name.empty() ? std::nullopt : std::optional<std::string>(name);
        }
    }
    return std::nullopt;
}

std::optional<std::string> ReadTrashInfoOriginalName(const std::string& infoPath) {
    std::ifstream in(infoPath, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return TrashInfoOriginalName(text);
}

std::optional<TrashedItem> FindTrashedItem(const std::string& hostPath,
                                           const std::vector<std::string>& trashFolders) {
    const size_t slash = hostPath.rfind('/');
    if (slash == std::string::npos || slash == 0) {
        return std::nullopt;
    }
    const std::string name = hostPath.substr(slash + 1);
    const std::string folder = hostPath.substr(0, slash);
    constexpr std::string_view kFiles = "/files";
    if (name.empty() || folder.size() <= kFiles.size() || !folder.ends_with(kFiles)) {
        return std::nullopt;
    }
    const std::string trash = folder.substr(0, folder.size() - kFiles.size());
    for (const std::string& known : trashFolders) {
        if (known == trash) {
            TrashedItem item;
            item.infoPath = trash + "/info/" + name + ".trashinfo";
            item.originalName = ReadTrashInfoOriginalName(item.infoPath).value_or(name);
            return item;
        }
    }
    return std::nullopt;
}

} // namespace platform::shell
