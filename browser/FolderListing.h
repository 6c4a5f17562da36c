#pragma once

#include "browser/IdLists.h"
#include "browser/ListItemData.h"
#include "browser/SpecialFolders.h"
#include "platform/shell/ShellFolder.h"

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

/// What a listing works with: the allocator, the desktop folder and the special folder table.
struct BrowseContext {
    IMalloc* malloc = nullptr;
    platform::IShellFolder* desktopFolder = nullptr;
    const SpecialFolderEntry* specialFolders = nullptr;
};

/// A location resolved and listed, ready to be shown.
struct FolderListing {
    std::string location;      ///< the canonical location string (may be empty for an unnamed location)
    IdListPtr idList;          ///< the location's absolute list
    std::vector<ListRow> rows; ///< in the order of ItemTextLess, folders not grouped
};

/// Texts a listing may show for videos without reading their titles, by the videos' parsing names: what
/// an earlier listing of the same folder showed for videos that have not changed since.
using KnownVideoTexts = std::unordered_map<std::string, std::string>;

/// 1 when the name ends in ".thm" in any case (".THM" alone counts), else 0.
int HasThmExtension(std::string_view name);

/// Resolves a location (empty: `currentPath`) and lists it: parsing first, then the special folder
/// names, then the desktop. nullopt when it cannot be resolved, bound or enumerated. A thumbnail beside
/// its video is left out, a titled video shows its title, a name the location strings cannot carry is
/// left out. Icons are not looked up (kIconNotLookedUp; see RowIcon): the listing touches nothing of
/// the window, so it may run on any thread. The titles of many videos are read on a second thread,
/// begun and ended within the call; a video in `known` shows the text given there instead.
std::optional<FolderListing> ListLocation(const BrowseContext& context, std::string location,
                                          const std::string& currentPath,
                                          const KnownVideoTexts* known = nullptr);

/// True when ListLocation would get as far as enumerating the location: it resolves, binds and opens.
/// Reads none of its items.
bool CanOpenLocation(const BrowseContext& context, const std::string& location);

/// The name a location is shown under (a folder's own name, a drive's label, a special folder's name);
/// for a location that cannot be resolved, the last part of its string.
std::string LocationDisplayName(const BrowseContext& context, const std::string& location);

/// The icon index of a listed row, from the system image list as the shell gives it for the item;
/// `locationIdList` is the listing's location. 0 when the item cannot be described.
int RowIcon(LPCITEMIDLIST locationIdList, const ListRow& row);
