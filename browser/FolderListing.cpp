#include "browser/FolderListing.h"

#include "browser/ItemOrder.h"
#include "browser/ShellNames.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PathMap.h"
#include "platform/linux/FolderIndex.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitle.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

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
// strings cannot carry is left out.
std::vector<ListItemData> TakeChildren(const BrowseContext& context, IShellFolder& folder,
                                       platform::IEnumIDList& enumerator) {
    std::vector<ListItemData> children;
    LPITEMIDLIST child = nullptr;
    while (enumerator.Next(&child) == S_OK) {
        ListItemData data(std::string(), child, 0, context.malloc); // owns the child from here
        platform::STRRET name;
        if (folder.GetDisplayNameOf(child, platform::SHGDN_FORPARSING, &name) != S_OK) {
            break;
        }
        data.parsingName = GetChildPath(context.malloc, child, name);
        if (!data.parsingName.empty()) {
            children.push_back(std::move(data));
        }
    }
    return children;
}

// The videos among the listed items by their folders and names folded as the file system's
// case-insensitive look-up folds them. The listing just read is the file system's own answer to "is
// there a video by this name": a thumbnail whose video is not among the items has none beside it, and
// one whose name matches exactly one item is hidden when that item is a file. Only when several items
// match does the file system have to be asked which one it would find. Items of several folders (the
// Recycle Bin's) hide only what lies in their own folder.
class SiblingVideos {
public:
    SiblingVideos(const std::vector<ListItemData>& children, IShellFolder& folder) {
        const bool anyThumbnail =
            std::any_of(children.begin(), children.end(),
                        [](const ListItemData& child) { return HasThmExtension(child.parsingName) == 1; });
        if (!anyThumbnail) {
            return;
        }
        for (const ListItemData& child : children) {
            if (HasMp4Extension(child.parsingName) == 1) {
                uint32_t attributes = platform::SFGAO_FOLDER;
                const bool isFolder = folder.GetAttributesOf(child.childIdList, &attributes) != S_OK ||
                                      (attributes & platform::SFGAO_FOLDER) != 0;
                Matches& matches = m_videos[Key(child.parsingName)];
                matches.isFolder = matches.count == 0 && isFolder;
                ++matches.count;
            }
        }
    }

    // Is this a thumbnail whose video lies beside it? Such a thumbnail is the video's, not shown.
    bool IsCompanionThumbnail(const std::string& fullName) const {
        if (m_videos.empty() || HasThmExtension(fullName) != 1) {
            return false;
        }
        const std::string_view base = std::string_view(fullName).substr(0, fullName.size() - 4);
        const auto found = m_videos.find(Key(base, ".mp4"));
        if (found == m_videos.end()) {
            return false;
        }
        if (found->second.count == 1) {
            return !found->second.isFolder;
        }
        return GetPathKind(std::string(base) + ".mp4") == 1;
    }

private:
    struct Matches {
        unsigned count = 0;
        bool isFolder = false; // of the only match
    };

    // The folder as written (it ends in its backslash), then the name folded.
    static std::string Key(std::string_view fullName, std::string_view extension = {}) {
        const auto nameStart = static_cast<size_t>(FindLastSeparator(fullName));
        std::string name(fullName.substr(nameStart));
        name += extension;
        const bool ascii = std::all_of(name.begin(), name.end(),
                                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
        std::optional<std::string> host;
        if (!ascii) {
            host = platform::AnsiToHost(name);
        }
        std::string key(fullName.substr(0, nameStart));
        key += platform::host::FoldName(host ? *host : name);
        return key;
    }

    std::unordered_map<std::string, Matches> m_videos; // by key
};

// The titles of the listed videos. A video is opened by its folder's host path and its own name, as
// the folder has just given it, so that no location is resolved for every video; the folder's host
// path is found once for a run of items from one folder.
class VideoTitles {
public:
    // Replaces `text` with the video's title when the video carries one.
    void Apply(const std::string& fullName, char* text) {
        const size_t nameStart = static_cast<size_t>(FindLastSeparator(fullName));
        const std::string_view folder = std::string_view(fullName).substr(0, nameStart);
        if (folder.empty()) {
            ReadVideoTitle(text, fullName);
            return;
        }
        if (folder != m_folder) {
            m_folder = folder;
            m_hostFolder = platform::ToHostPath(m_folder);
        }
        if (!m_hostFolder) {
            return;
        }
        std::unique_ptr<platform::IByteSource> source =
            platform::OpenEntryForRead(*m_hostFolder, std::string_view(fullName).substr(nameStart));
        const std::optional<std::string> title = source ? ReadVideoTitle(*source) : std::nullopt;
        if (title && title->size() < kVideoTitleBufferBytes) {
            std::memcpy(text, title->c_str(), title->size() + 1);
        }
    }

private:
    std::string m_folder;
    std::optional<std::string> m_hostFolder;
};

// The text shown for an item whose description cannot be had: the last part of its name.
std::string FallbackText(const std::string& fullName) {
    return fullName.substr(static_cast<size_t>(FindLastSeparator(fullName)));
}

} // namespace

int HasThmExtension(std::string_view name) {
    if (name.size() < 4) {
        return 0;
    }
    return CompareNoCaseDbcs(name.substr(name.size() - 4), ".thm", 4) == 0 ? 1 : 0;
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
    std::vector<ListItemData> children = TakeChildren(context, folder, *enumerator);
    // The thumbnails beside their videos go first, so that the rows are made in room of their exact size.
    const SiblingVideos siblings(children, folder);
    children.erase(std::remove_if(children.begin(), children.end(),
                                  [&](const ListItemData& data) {
                                      return siblings.IsCompanionThumbnail(data.parsingName);
                                  }),
                   children.end());
    VideoTitles titles;
    listing.rows.reserve(children.size());
    for (ListItemData& data : children) {
        LPCITEMIDLIST child = data.childIdList;
        const unsigned childBytes = GetIdListSize(child);
        if (work.size() < locationBytes + childBytes) {
            work.resize(locationBytes + childBytes);
        }
        std::memcpy(work.data() + locationBytes, child, childBytes);

        ListRow row;
        platform::SHFILEINFOA info;
        if (platform::SHGetFileInfoA(work.data(), 0, &info, sizeof(info),
                                     platform::SHGFI_PIDL | platform::SHGFI_DISPLAYNAME |
                                         platform::SHGFI_SYSICONINDEX) == 0) {
            const std::string text = FallbackText(data.parsingName);
            std::memcpy(info.szDisplayName, text.c_str(),
                        std::min(text.size() + 1, sizeof(info.szDisplayName)));
            info.szDisplayName[sizeof(info.szDisplayName) - 1] = '\0';
            info.iIcon = 0;
        }
        if (HasMp4Extension(data.parsingName) == 1) {
            titles.Apply(data.parsingName, info.szDisplayName);
        }
        uint32_t attributes = platform::SFGAO_FOLDER | platform::SFGAO_FILESYSTEM;
        if (folder.GetAttributesOf(child, &attributes) == S_OK) {
            data.flags = ((attributes & platform::SFGAO_FOLDER) != 0 ? LIDF_FOLDER : 0u) |
                         ((attributes & platform::SFGAO_FILESYSTEM) != 0 ? LIDF_FILESYSTEM : 0u);
        }
        row.text = info.szDisplayName;
        row.image = info.iIcon;
        row.data = std::move(data);
        listing.rows.push_back(std::move(row));
    }
    SortRowsByText(listing.rows);
    listing.idList = std::move(resolved->idList);
    return listing;
}
