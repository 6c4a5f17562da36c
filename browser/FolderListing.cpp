#include "browser/FolderListing.h"

#include "browser/ItemOrder.h"
#include "browser/ListedVideos.h"
#include "browser/ShellNames.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitle.h"

#include <algorithm>
#include <cstring>

namespace {

using platform::IShellFolder;
using platform::S_OK;

// The location's list and folder, by the three ways a location string may name one.
struct Resolved {
    IdListPtr idList;
    std::unique_ptr<IShellFolder> folder;
};

std::optional<Resolved> Resolve(const BrowseContext& context, const std::string& location) {
    if (context.desktopFolder == nullptr) {
        return std::nullopt;
    }
    IdListPtr list(ParseLocation(context.desktopFolder, location), IdListDeleter{context.malloc});
    if (!list) {
        for (const SpecialFolderEntry* row = context.specialFolders + 1; !row->name.empty(); ++row) {
            if (row->idList != nullptr && row->name == location) {
                list.reset(CopyIdList(context.malloc, row->idList));
                break;
            }
        }
    }
    Resolved resolved;
    const SpecialFolderEntry& desktop = context.specialFolders[0];
    if (!list && location == desktop.name && desktop.idList != nullptr) {
        if (platform::SHGetDesktopFolder(&resolved.folder) != S_OK || !resolved.folder) {
            return std::nullopt;
        }
        list.reset(CopyIdList(context.malloc, desktop.idList));
    } else if (list) {
        if (context.desktopFolder->BindToObject(list.get(), &resolved.folder) != S_OK || !resolved.folder) {
            return std::nullopt;
        }
    }
    if (!list) {
        return std::nullopt;
    }
    resolved.idList = std::move(list);
    return resolved;
}

// Every child with its full name, up to the first whose name cannot be had. A name the location
// strings cannot carry is left out. A video's title is read as it comes, while the kernel still has
// its folder entry at hand.
std::vector<ListedChild> TakeChildren(const BrowseContext& context, IShellFolder& folder,
                                      platform::IEnumIDList& enumerator) {
    std::vector<ListedChild> children;
    VideoTitles titles;
    LPITEMIDLIST child = nullptr;
    while (enumerator.Next(&child) == S_OK) {
        ListedChild listed{ListItemData(std::string(), child, 0, context.malloc), {}}; // owns the child
        platform::STRRET name;
        if (folder.GetDisplayNameOf(child, platform::SHGDN_FORPARSING, &name) != S_OK) {
            break;
        }
        listed.data.parsingName = GetChildPath(context.malloc, child, name);
        if (listed.data.parsingName.empty()) {
            continue;
        }
        if (HasMp4Extension(listed.data.parsingName) == 1) {
            listed.title = titles.Read(listed.data.parsingName);
        }
        children.push_back(std::move(listed));
    }
    return children;
}

// The text shown for an item whose description cannot be had: the last part of its name.
std::string FallbackText(const std::string& fullName) {
    return fullName.substr(static_cast<size_t>(FindLastSeparator(fullName)));
}

} // namespace

int HasThmExtension(std::string_view name) {
    return HasExtensionNoCase(name, ".thm") ? 1 : 0;
}

std::optional<FolderListing> ListLocation(const BrowseContext& context, std::string location,
                                          const std::string& currentPath) {
    if (location.empty()) {
        location = currentPath;
    }
    std::optional<Resolved> resolved = Resolve(context, location);
    if (!resolved) {
        return std::nullopt;
    }
    FolderListing listing;
    listing.location = GetLocationName(context.specialFolders, resolved->idList.get());
    std::unique_ptr<platform::IEnumIDList> enumerator;
    constexpr uint32_t kWanted =
        platform::SHCONTF_FOLDERS | platform::SHCONTF_NONFOLDERS | platform::SHCONTF_INCLUDEHIDDEN;
    if (resolved->folder->EnumObjects(kWanted, &enumerator) != S_OK || !enumerator) {
        return std::nullopt;
    }

    // One buffer holds the location's items followed by the current child's: the child's absolute
    // list. It grows for a child longer than the room left.
    const unsigned locationBytes = GetIdListSize(resolved->idList.get()) - 2;
    std::vector<unsigned char> work(locationBytes + 0x208);
    std::memcpy(work.data(), resolved->idList.get(), locationBytes);

    IShellFolder& folder = *resolved->folder;
    std::vector<ListedChild> children = TakeChildren(context, folder, *enumerator);
    // The thumbnails beside their videos go first, so that the rows are made in room of their exact size.
    const SiblingVideos siblings(children, folder);
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](const ListedChild& child) {
                                      return siblings.IsCompanionThumbnail(child.data.parsingName);
                                  }),
                   children.end());
    listing.rows.reserve(children.size());
    for (ListedChild& listed : children) {
        ListItemData& data = listed.data;
        LPCITEMIDLIST child = data.childIdList;
        const unsigned childBytes = GetIdListSize(child);
        if (work.size() < locationBytes + childBytes) {
            work.resize(locationBytes + childBytes);
        }
        std::memcpy(work.data() + locationBytes, child, childBytes);

        ListRow row;
        platform::SHFILEINFOA info;
        // The icon is looked up when the row is first drawn: a folder of thousands of items shows
        // a few dozen of them at a time.
        if (platform::SHGetFileInfoA(work.data(), 0, &info, sizeof(info),
                                     platform::SHGFI_PIDL | platform::SHGFI_DISPLAYNAME) == 0) {
            const std::string text = FallbackText(data.parsingName);
            std::memcpy(info.szDisplayName, text.c_str(),
                        std::min(text.size() + 1, sizeof(info.szDisplayName)));
            info.szDisplayName[sizeof(info.szDisplayName) - 1] = '\0';
        }
        uint32_t attributes = platform::SFGAO_FOLDER | platform::SFGAO_FILESYSTEM;
        if (folder.GetAttributesOf(child, &attributes) == S_OK) {
            data.flags = ((attributes & platform::SFGAO_FOLDER) != 0 ? LIDF_FOLDER : 0u) |
                         ((attributes & platform::SFGAO_FILESYSTEM) != 0 ? LIDF_FILESYSTEM : 0u);
        }
        // A video carrying a title shows it instead of the name (a title always fits the name's room).
        row.text = listed.title && listed.title->size() < kVideoTitleBufferBytes
                       ? std::move(*listed.title)
                       : std::string(info.szDisplayName);
        row.data = std::move(data);
        listing.rows.push_back(std::move(row));
    }
    SortRowsByText(listing.rows);
    listing.idList = std::move(resolved->idList);
    return listing;
}

int RowIcon(LPCITEMIDLIST locationIdList, const ListRow& row) {
    if (locationIdList == nullptr || row.data.childIdList == nullptr) {
        return 0;
    }
    const unsigned locationBytes = GetIdListSize(locationIdList) - 2;
    std::vector<unsigned char> absolute(locationBytes + GetIdListSize(row.data.childIdList));
    std::memcpy(absolute.data(), locationIdList, locationBytes);
    std::memcpy(absolute.data() + locationBytes, row.data.childIdList, GetIdListSize(row.data.childIdList));
    platform::SHFILEINFOA info;
    if (platform::SHGetFileInfoA(absolute.data(), 0, &info, sizeof(info),
                                 platform::SHGFI_PIDL | platform::SHGFI_SYSICONINDEX) == 0) {
        return 0;
    }
    return info.iIcon;
}
