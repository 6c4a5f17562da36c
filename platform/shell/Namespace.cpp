/*
 * Turns identifier lists into folder objects and paths, and special-folder numbers into lists.
 * BindAbsolute() and SHGetPathFromIDListA() both let ResolvePlace() sort a list into the desktop,
 * a virtual folder or a file-system location. SHGetSpecialFolderLocation() goes the other way: a
 * case builds the bytes of a list, and one shared exit makes the caller's list from them. A failed
 * call leaves a null pointer or an empty string behind, not an older result.
 */
#include "platform/PathMap.h"
#include "platform/shell/Folders.h"
#include "platform/shell/UserDirs.h"

#include <cstring>

namespace platform {
namespace shell {

HRESULT BindAbsolute(std::string_view absoluteBytes, std::unique_ptr<IShellFolder>* folder) {
    folder->reset();
    std::string terminated(absoluteBytes);
    // Two zero bytes end an identifier list, so an empty argument becomes a valid list with no
    // items.
    terminated.append(2, '\0');
    const std::optional<Place> place = ResolvePlace(reinterpret_cast<LPCITEMIDLIST>(terminated.data()));
    if (!place) {
        return E_INVALIDARG;
    }
    // The folder objects take the bytes without that terminator, so this copy starts from the
    // argument again.
    std::string absolute(absoluteBytes);
    switch (place->type) {
    case Place::Type::Desktop:
        *folder = MakeDesktopFolder();
        break;
    case Place::Type::Computer:
        *folder = MakeComputerFolder(std::move(absolute));
        break;
    case Place::Type::RecycleBin:
        *folder = MakeRecycleBinFolder(std::move(absolute));
        break;
    case Place::Type::Network:
        *folder = MakeNetworkFolder(std::move(absolute));
        break;
    case Place::Type::FileSystem: {
        // The folder has to exist now: a file or a vanished path gives E_FAIL, while a list that
        // doesn't resolve at all gave E_INVALIDARG above.
        std::optional<std::string> host = ToHostPath(place->location);
        if (!host || !IsHostFolder(*host)) {
            return E_FAIL;
        }
        *folder = MakeFileSystemFolder(std::move(absolute), place->location, std::move(*host));
        break;
    }
    }
    return *folder ? S_OK : E_FAIL;
}

} // namespace shell

using namespace shell;

HRESULT SHGetDesktopFolder(std::unique_ptr<IShellFolder>* folder) {
    *folder = MakeDesktopFolder();
    return *folder ? S_OK : E_FAIL;
}

HRESULT SHGetSpecialFolderLocation(void*, int csidl, LPITEMIDLIST* list) {
    *list = nullptr;
    std::optional<std::string> bytes;
    // Fails at either of two steps: the user has no such folder, or LocationListBytes() can't list
    // its path, which it does only when everything along it exists.
    const auto userFolder = [](UserFolder which) {
        const std::optional<std::string> location = UserFolderLocation(which);
        return location ? LocationListBytes(*location) : std::nullopt;
    };
    const auto virtualFolder = [](VirtualFolder which) {
        std::string item;
        AppendItem(item, ItemKind::Virtual, static_cast<uint8_t>(which), {});
        return item;
    };
    switch (csidl) {
    case CSIDL_DESKTOP:
        // The desktop is the root, so its list has no items. The string is empty but present,
        // which is what lets it pass the check for nullopt below.
        bytes = std::string();
        break;
    case CSIDL_PROGRAMS:
        // This one comes as a host path, so it needs FromHostPath() before it can be listed.
        if (const std::optional<std::string> host = ProgramsHostPath()) {
            const std::optional<std::string> location = FromHostPath(*host);
            bytes = location ? LocationListBytes(*location) : std::nullopt;
        }
        break;
    case CSIDL_PERSONAL:
        bytes = userFolder(UserFolder::Documents);
        break;
    case CSIDL_MYMUSIC:
        bytes = userFolder(UserFolder::Music);
        break;
    case CSIDL_MYVIDEO:
        bytes = userFolder(UserFolder::Videos);
        break;
    case CSIDL_DRIVES:
        bytes = virtualFolder(VirtualFolder::Computer);
        break;
    case CSIDL_BITBUCKET:
        bytes = virtualFolder(VirtualFolder::RecycleBin);
        break;
    case CSIDL_NETWORK:
        bytes = virtualFolder(VirtualFolder::Network);
        break;
    default:
        // Control Panel, Printers and Favorites have no counterpart here.
        break;
    }
    if (!bytes) {
        return E_FAIL;
    }
    *list = NewIdList(*bytes);
    return *list != nullptr ? S_OK : E_FAIL;
}

bool SHGetPathFromIDListA(LPCITEMIDLIST list, char* path) {
    path[0] = '\0';
    const std::optional<Place> place = ResolvePlace(list);
    std::optional<std::string> location;
    if (place && place->type == Place::Type::FileSystem) {
        location = place->location;
    } else if (place && place->type == Place::Type::Desktop) {
        // The desktop is no file-system place itself; the user's desktop folder stands in for it.
        location = UserFolderLocation(UserFolder::Desktop);
    }
    // A longer location is refused whole, not cut. The copy below takes the NUL too, so the
    // caller's buffer needs kMaxPathBytes + 1 bytes.
    if (!location || location->size() > kMaxPathBytes) {
        return false;
    }
    std::memcpy(path, location->c_str(), location->size() + 1);
    return true;
}

} // namespace platform
