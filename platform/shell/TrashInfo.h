#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The freedesktop.org trash: its folders, and the .trashinfo file written beside every trashed file.
namespace platform::shell {

/// The original name recorded in a .trashinfo text: the last part of the first "Path=" line of its
/// "[Trash Info]" group, percent-decoded. nullopt without such a line or when that part is empty.
std::optional<std::string> TrashInfoOriginalName(std::string_view text);

/// TrashInfoOriginalName of a .trashinfo file; nullopt also when it cannot be read.
std::optional<std::string> ReadTrashInfoOriginalName(const std::string& infoPath);

/// The trash folders of this user: the home trash, then for every other drive its shared trash folder
/// (when made as the format asks) and the user's own.
std::vector<std::string> TrashFolders();

/// A file in a trash folder, as the Recycle Bin lists it.
struct TrashedItem {
    std::string infoPath;     ///< its .trashinfo file
    std::string originalName; ///< the name it had before (UTF-8); its own name without a record
};

/// What a host path is when it names an item directly in the "files" folder of one of `trashFolders`
/// (TrashFolders(), asked once for all the paths of an operation); nullopt for anything else.
std::optional<TrashedItem> FindTrashedItem(const std::string& hostPath,
                                           const std::vector<std::string>& trashFolders);

} // namespace platform::shell
