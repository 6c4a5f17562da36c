#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder tree beside the list: which folders a folder holds, named and ordered as the list shows
// them, and which of them lies on the way to a location. A tree folder is known by the absolute list
// that a navigation to it makes current, so that the place the list shows can be found in the tree.

/// One folder of the tree. Lists are kept as their item bytes, without the terminator.
struct TreeFolder {
    std::string text;        ///< the name the list shows for it (ANSI code page)
    std::string shownBytes;  ///< its list as its parent folder hands it out: its name and icon come from it
    std::string idBytes;     ///< the list a navigation to it makes current: the folder's key in the tree
    std::string parsingName; ///< its full parsing name
};

/// The folders in the folder whose absolute list is `folderBytes` (empty: the desktop), in the list's
/// order, hidden ones too, as the list shows them. nullopt when the folder cannot be opened, or when
/// `stop` was set before the read was over. May run on any thread; may take long on a slow medium.
std::optional<std::vector<TreeFolder>> ReadSubfolders(std::string_view folderBytes,
                                                      const std::atomic<bool>& stop);

/// True when `prefix` is the list `list` or the list of a folder above it: its items are the first
/// items of `list`.
bool IsIdPrefix(std::string_view prefix, std::string_view list);

/// Of folders known by their lists, the one on the way to `target`: the one whose list is the longest
/// that `target` begins with (My Documents rather than My Computer for a folder in My Documents).
/// -1 when none is.
int ChildTowards(const std::vector<std::string_view>& childIds, std::string_view target);
