#include "browser/FolderListing.h"

#include "browser/ItemOrder.h"
#include "browser/ListedVideos.h"
#include "browser/ShellNames.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitle.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <deque>
#include <memory>
#include <new>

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

// The text shown for an item whose description cannot be had: the last part of its name.
std::string FallbackText(const std::string& fullName) {
    return fullName.substr(static_cast<size_t>(FindLastSeparator(fullName)));
}

// The text of an item that shows no title: its display name.
std::string DisplayText(LPCITEMIDLIST child, const std::string& parsingName, std::vector<unsigned char>& work,
                        unsigned locationBytes) {
    const unsigned childBytes = GetIdListSize(child);
    if (work.size() < locationBytes + childBytes) {
        work.resize(locationBytes + childBytes);
    }
    std::memcpy(work.data() + locationBytes, child, childBytes);
    // The icon is looked up when the row is first drawn: a folder of thousands of items shows a few
    // dozen of them at a time.
    platform::SHFILEINFOA info;
    return platform::SHGetFileInfoA(work.data(), 0, &info, sizeof(info),
                                    platform::SHGFI_PIDL | platform::SHGFI_DISPLAYNAME) != 0
               ? std::string(info.szDisplayName)
               : FallbackText(parsingName);
}

// The rows as they come, in blocks that never move: the title reads hold on to their names while more
// rows come. A block holds many rows, so that a folder of thousands of items takes few allocations.
class RowStore {
public:
    RowStore() = default;
    ~RowStore() {
        for (size_t i = 0; i < m_size; ++i) {
            (*this)[i].~ListRow();
        }
    }
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    size_t size() const { return m_size; }
    ListRow& operator[](size_t index) {
        return reinterpret_cast<ListRow*>(m_blocks[index / kBlockRows].get())[index % kBlockRows];
    }
    ListRow& emplace_back(ListRow&& row) {
        if (m_size % kBlockRows == 0) {
            m_blocks.push_back(std::make_unique_for_overwrite<Slot[]>(kBlockRows));
        }
        ListRow* slot = reinterpret_cast<ListRow*>(m_blocks.back().get()) + m_size % kBlockRows;
        new (slot) ListRow(std::move(row));
        ++m_size;
        return *slot;
    }

private:
    static constexpr size_t kBlockRows = 512;
    struct alignas(ListRow) Slot {
        std::byte bytes[sizeof(ListRow)];
    };
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    size_t m_size = 0;
};

const std::string* KnownText(const KnownVideoTexts* known, const std::string& parsingName) {
    if (known == nullptr) {
        return nullptr;
    }
    const auto found = known->find(parsingName);
    return found != known->end() ? &found->second : nullptr;
}

// Every child as a row into `rows`, up to the first whose name cannot be had, and the order the rows
// are shown in. A name the location strings cannot carry is left out, and so is a thumbnail beside its
// video. A video shows its title, read beside the listing as the video comes, while the kernel still
// has its folder entry at hand, or the text `known` gives for it; every other item shows its display
// name. `work` holds the location's list in its first `locationBytes`.
std::vector<size_t> TakeRows(const BrowseContext& context, IShellFolder& folder,
                             platform::IEnumIDList& enumerator, std::vector<unsigned char>& work,
                             unsigned locationBytes, const KnownVideoTexts* known, RowStore& rows) {
    struct Video {
        ListRow* row;
        size_t index;
        std::optional<std::string> title;
        bool known = false; // the row has its text already
    };
    std::deque<Video> videos; // before the reads that fill it: they end before it goes
    std::vector<size_t> thumbnails;
    TitleReads titles;
    // Keys are made once every row has come, while the last titles are still being read; for the videos
    // once they have their titles.
    TextSorter sorter;
    std::vector<size_t> named; // rows that show their display names, by their numbers
    platform::STRRET name;     // kept from child to child: a few hundred bytes to clear
    LPITEMIDLIST child = nullptr;
    while (enumerator.Next(&child) == S_OK) {
        ListItemData data(std::string(), child, 0, context.malloc); // owns the child
        name.uType = platform::STRRET::STRRET_CSTR;
        if (folder.GetDisplayNameOf(child, platform::SHGDN_FORPARSING, &name) != S_OK) {
            break;
        }
        data.parsingName = GetChildPath(context.malloc, child, name);
        if (data.parsingName.empty()) {
            continue;
        }
        uint32_t attributes = platform::SFGAO_FOLDER | platform::SFGAO_FILESYSTEM;
        if (folder.GetAttributesOf(child, &attributes) == S_OK) {
            data.flags = ((attributes & platform::SFGAO_FOLDER) != 0 ? LIDF_FOLDER : 0u) |
                         ((attributes & platform::SFGAO_FILESYSTEM) != 0 ? LIDF_FILESYSTEM : 0u);
        }
        const size_t index = rows.size();
        if (HasMp4Extension(data.parsingName) == 1) {
            ListRow& row = rows.emplace_back(ListRow{std::string(), kIconNotLookedUp, std::move(data)});
            Video& video = videos.emplace_back(Video{&row, index, std::nullopt});
            if (const std::string* text = KnownText(known, row.data.parsingName)) {
                row.text = *text;
                video.known = true;
            } else {
                titles.Add(row.data.parsingName, &video.title);
            }
            continue;
        }
        std::string text = DisplayText(child, data.parsingName, work, locationBytes);
        const ListRow& row = rows.emplace_back(ListRow{std::move(text), kIconNotLookedUp, std::move(data)});
        if (HasThmExtension(row.data.parsingName) == 1) {
            thumbnails.push_back(index);
        } else {
            named.push_back(index);
        }
    }
    sorter.Reserve(rows.size());
    for (const size_t index : named) {
        sorter.Add(index, rows[index].text);
    }
    // The thumbnails are matched while the last titles are still being read: the reads touch only the
    // titles, never the rows' names.
    if (!thumbnails.empty()) {
        SiblingVideos siblings;
        siblings.Reserve(videos.size());
        for (const Video& video : videos) {
            siblings.AddVideo(video.row->data.parsingName, (video.row->data.flags & LIDF_FOLDER) != 0);
        }
        for (const size_t index : thumbnails) {
            if (!siblings.IsCompanionThumbnail(rows[index].data.parsingName)) {
                sorter.Add(index, rows[index].text);
            }
        }
    }
    titles.Finish();
    for (Video& video : videos) {
        ListRow& row = *video.row;
        // A title always fits the name's room; one that would not is no title.
        if (!video.known) {
            row.text = video.title && video.title->size() < kVideoTitleBufferBytes
                           ? std::move(*video.title)
                           : DisplayText(row.data.childIdList, row.data.parsingName, work, locationBytes);
        }
        sorter.Add(video.index, row.text);
    }
    return sorter.Order();
}

} // namespace

int HasThmExtension(std::string_view name) {
    return HasExtensionNoCase(name, ".thm") ? 1 : 0;
}

std::optional<FolderListing> ListLocation(const BrowseContext& context, std::string location,
                                          const std::string& currentPath, const KnownVideoTexts* known) {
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
    RowStore rows;
    const std::vector<size_t> order =
        TakeRows(context, *resolved->folder, *enumerator, work, locationBytes, known, rows);
    listing.rows.reserve(order.size());
    for (const size_t index : order) {
        listing.rows.push_back(std::move(rows[index]));
    }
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

bool CanOpenLocation(const BrowseContext& context, const std::string& location) {
    std::optional<Resolved> resolved = Resolve(context, location);
    if (!resolved) {
        return false;
    }
    std::unique_ptr<platform::IEnumIDList> enumerator;
    constexpr uint32_t kWanted =
        platform::SHCONTF_FOLDERS | platform::SHCONTF_NONFOLDERS | platform::SHCONTF_INCLUDEHIDDEN;
    return resolved->folder->EnumObjects(kWanted, &enumerator) == S_OK && enumerator;
}

std::string LocationDisplayName(const BrowseContext& context, const std::string& location) {
    if (std::optional<Resolved> resolved = Resolve(context, location)) {
        platform::SHFILEINFOA info;
        if (platform::SHGetFileInfoA(resolved->idList.get(), 0, &info, sizeof(info),
                                     platform::SHGFI_PIDL | platform::SHGFI_DISPLAYNAME) != 0) {
            return info.szDisplayName;
        }
    }
    // A location gone since it was left still has its last name to be known by.
    return FallbackText(location);
}
