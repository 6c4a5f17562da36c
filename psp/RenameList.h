#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// A node of a singly linked list, always added at the head. In a rename list it records one rename
/// around a drag (the path before and after); in a companion list it holds a thumbnail's path and an
/// empty m_newPath.
struct RenameNode {
    std::string m_path;
    std::string m_newPath;
    RenameNode* m_next = nullptr;
};

/// Destroys every node of a list; accepts null.
void FreeRenameList(RenameNode* head);

/// Owns a whole list and frees it with FreeRenameList.
struct RenameListDeleter {
    void operator()(RenameNode* head) const { FreeRenameList(head); }
};
using RenameListPtr = std::unique_ptr<RenameNode, RenameListDeleter>;

/// The first node, from the head, whose m_path less its last four bytes equals `stem` without regard
/// to case; null when none does.
RenameNode* FindRenameByStem(RenameNode* head, std::string_view stem);

/// One rename RenameVideosToTitles means to make.
struct PlannedRename {
    std::string_view from;
    std::string_view to;
};

/// What the renaming touches outside the list, replaceable so that the list handling can be exercised
/// without files.
struct VideoRenameOperations {
    /// The title of a video with ".MP4" appended, as ReadVideoTitle gives it.
    std::function<std::optional<std::string>(std::string_view path)> readTitle;
    /// Renames a file; fails, changing nothing, when the new name exists.
    std::function<bool(std::string_view from, std::string_view to)> rename;
    /// Optional: told every rename that may be made, in the order they will be tried, before the
    /// first; RenameVideosToTitles makes none when it answers false (RestoreRenames puts the names
    /// back whatever it answers). Not called when there is nothing to rename.
    std::function<bool(const std::vector<PlannedRename>& planned)> beforeRenames;
};

/// ReadVideoTitle and platform::RenameNoReplace.
VideoRenameOperations FileVideoRenameOperations();

/// Renames the PSP videos of a path list (NUL-terminated paths ended by an empty one, in a buffer of
/// `capacity` bytes) and their thumbnails to the videos' titles, and rewrites the list in place: the
/// paths that keep their names in their order, then the new names, thumbnails first. A rename that
/// fails or whose new name would not fit the buffer (or a path) is not made and its path stays. Returns
/// the list of renames made, null when none was; the list is left alone when it is not ended within
/// `capacity`.
RenameNode* RenameVideosToTitles(char* pathList, size_t capacity);
RenameNode* RenameVideosToTitles(char* pathList, size_t capacity, const VideoRenameOperations& operations);

/// Puts back every rename of a list (may be null), the last made first.
void RestoreRenames(const RenameNode* head);
void RestoreRenames(const RenameNode* head, const VideoRenameOperations& operations);
