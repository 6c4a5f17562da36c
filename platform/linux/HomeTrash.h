#pragma once

#include <ctime>
#include <string>
#include <string_view>

// The move into the home trash, written here rather than left to GIO: GIO writes each record to a
// temporary file and renames it over the empty one it made first, so every item trashed also frees an
// inode. Where the file system will not reuse a freed inode for a while (ext4 without a journal), each
// later file made nearby steps past all of them, and a trash that fills gets slower with every item.
namespace platform::host {

/// What became of a move into one trash folder.
enum class TrashMove {
    Done,
    NotHere, ///< the item is on another file system than that trash: another trash must take it
    Failed,  ///< nothing moved, no record left; errno-style code given
};

/// The name the n-th try (from 1) files an item under, numbered as GIO numbers them, so that both
/// fill one trash alike: the name itself, then ".n" before its first dot ("clip.2.mp4", "notes.2").
std::string TrashCandidateName(std::string_view name, int attempt);

/// The record of an item of the home trash: its absolute path, escaped as in a URI with the slashes
/// kept, and the local time of the deletion.
std::string HomeTrashInfoText(std::string_view hostPath, const std::tm& deletedAt);

/// Moves the item at `hostPath` (absolute, with no link in its folders) into the trash folder `trash`,
/// making that folder with its "info" and "files" folders when missing. The record is made first,
/// under a name no other item holds (O_EXCL), and the item is moved only onto a free name: nothing
/// already in the trash is replaced, and the item is never removed unless the move succeeded.
TrashMove MoveIntoTrash(const std::string& hostPath, const std::string& trash, int* error);

} // namespace platform::host
