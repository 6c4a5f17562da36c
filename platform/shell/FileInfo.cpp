/*
 * Answers questions about one shell item: the name to show, its icon index and, for a drive root,
 * its type name. SHGetFileInfoA takes a list or an ANSI location string; a string is first parsed
 * into a list, so both forms end in Describe. That looks at the last item alone and returns copies
 * of what it found, and the icon service turns the icon kind and the name on disk into an index.
 */
#include "platform/CodePage.h"
#include "platform/Volumes.h"
#include "platform/shell/Folders.h"
#include "platform/shell/IconIndex.h"
#include "platform/shell/Malloc.h"

#include <algorithm>
#include <cstring>

// Names and icons of items. Only names are looked at: a file's icon follows from its name, and no file
// is opened to find it.
namespace platform {
namespace {

using namespace shell;

struct Description {
    std::string name;
    IconKind icon = IconKind::File;
    std::string hostName; ///< for files and folders: the name on disk (UTF-8), for the type by extension
};

// A volume labelled DATA on drive C gives "DATA (C:)". Without a volume, a label, or a label the
// ANSI code page can hold, the drive's type name takes the label's place.
std::string DriveDisplayName(char letter) {
    const std::string root{letter, ':', '\\'};
    const std::string suffix{' ', '(', letter, ':', ')'};
    if (const std::optional<VolumeEntry> volume = Volumes().GetVolume(letter - 'A');
        volume && !volume->label.empty()) {
        if (const std::optional<std::string> label = HostToAnsi(volume->label)) {
            return *label + suffix;
        }
    }
    return GetDriveTypeName(root) + suffix;
}

IconKind DriveIcon(char letter) {
    switch (GetDriveTypeA(std::string{letter, ':', '\\'})) {
    case DRIVE_REMOVABLE:
        return IconKind::RemovableDrive;
    case DRIVE_CDROM:
        return IconKind::CdromDrive;
    case DRIVE_REMOTE:
        return IconKind::RemoteDrive;
    default:
        return IconKind::FixedDrive;
    }
}

IconKind VirtualIcon(VirtualFolder folder) {
    switch (folder) {
    case VirtualFolder::Computer:
        return IconKind::Computer;
    case VirtualFolder::RecycleBin:
        return IconKind::RecycleBin;
    case VirtualFolder::Network:
        return IconKind::Network;
    case VirtualFolder::Documents:
        return IconKind::Documents;
    }
    // Reached when the byte is none of the enumerators: Describe casts it from the item unchecked.
    return IconKind::Folder;
}

// What the last item of an absolute list shows. The name on disk is only for the icon's type.
std::optional<Description> Describe(LPCITEMIDLIST list, bool withHostName) {
    const unsigned char* first = IdBytes(list);
    // The empty list has to be caught here: FindLast would return its terminator, which ReadItem
    // rejects.
    if (ItemSize(first) == 0) {
        return Description{DesktopName(), IconKind::Desktop, {}};
    }
    const std::optional<ItemView> item = ReadItem(FindLast(list));
    if (!item) {
        return std::nullopt;
    }
    // Means something for the entry kinds only. A drive's byte is its letter, and 'C' (0x43)
    // happens to have the folder bit set too.
    const IconKind entryIcon = (item->byte & kEntryFolder) != 0 ? IconKind::Folder : IconKind::File;
    switch (item->kind) {
    case ItemKind::Virtual:
        return Description{VirtualDisplayName(static_cast<VirtualFolder>(item->byte)),
                           VirtualIcon(static_cast<VirtualFolder>(item->byte)),
                           {}};
    case ItemKind::Drive:
        return Description{
            DriveDisplayName(static_cast<char>(item->byte)), DriveIcon(static_cast<char>(item->byte)), {}};
    case ItemKind::Entry:
    case ItemKind::DesktopEntry:
        return Description{std::string(item->payload), entryIcon,
                           withHostName ? AnsiToHost(item->payload).value_or(std::string()) : std::string()};
    case ItemKind::TrashEntry: {
        // The name shown follows the NUL. With no NUL, npos + 1 wraps to 0 and the whole payload
        // is shown.
        const std::string_view shown = item->payload.substr(item->payload.find('\0') + 1);
        return Description{std::string(shown), entryIcon,
                           withHostName ? AnsiToHost(shown).value_or(std::string()) : std::string()};
    }
    }
    return std::nullopt;
}

} // namespace

namespace shell {

// `last` stays one item behind `item`. Items of 4, 4 and 9 bytes start at 0, 4 and 8; the walk
// stops at the terminator at 17 and returns the item at 8.
const unsigned char* FindLast(LPCITEMIDLIST list) {
    const unsigned char* item = IdBytes(list);
    const unsigned char* last = item;
    while (ItemSize(item) != 0) {
        last = item;
        item += ItemSize(item);
    }
    return last;
}

std::string DesktopName() {
    return Ansi("デスクトップ");
}

} // namespace shell

uintptr_t SHGetFileInfoA(const void* pathOrList, uint32_t, SHFILEINFOA* info, unsigned size, uint32_t flags) {
    if (info == nullptr || size < sizeof(SHFILEINFOA) || pathOrList == nullptr) {
        return 0;
    }
    LPITEMIDLIST parsed = nullptr;
    LPCITEMIDLIST list = nullptr;
    if ((flags & SHGFI_PIDL) != 0) {
        list = static_cast<LPCITEMIDLIST>(pathOrList);
    } else {
        const std::string_view path(static_cast<const char*>(pathOrList));
        // A drive root's type name needs no list, so it is answered before the path is parsed; if
        // nothing else was asked for, parsing is skipped altogether.
        if ((flags & SHGFI_TYPENAME) != 0 && path.size() == 3 && path[1] == ':' && path[2] == '\\') {
            const std::string type = GetDriveTypeName(path);
            // One byte is kept back for the NUL; a longer type name is cut.
            const size_t length = std::min(type.size(), sizeof(info->szTypeName) - 1);
            std::memcpy(info->szTypeName, type.data(), length);
            info->szTypeName[length] = '\0';
            if ((flags & (SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX)) == 0) {
                return type.empty() ? 0 : 1;
            }
        }
        const std::optional<std::string> bytes = ParseLocationBytes(path);
        if (!bytes) {
            return 0;
        }
        parsed = NewIdList(*bytes);
        list = parsed;
    }
    const std::optional<Description> description =
        list != nullptr ? Describe(list, (flags & SHGFI_SYSICONINDEX) != 0) : std::nullopt;
    // `parsed` is still null when the caller passed a list, so only a list made here is freed. The
    // description owns its strings and outlives it.
    SHGetMalloc()->Free(parsed);
    // A name that does not fit together with its NUL fails the call instead of being cut.
    if (!description || description->name.size() >= sizeof(info->szDisplayName)) {
        return 0;
    }
    if ((flags & SHGFI_DISPLAYNAME) != 0) {
        std::memcpy(info->szDisplayName, description->name.c_str(), description->name.size() + 1);
    }
    if ((flags & SHGFI_SYSICONINDEX) != 0) {
        info->iIcon = IconIndices().IconIndex(description->icon, description->hostName);
    }
    return 1;
}

} // namespace platform
