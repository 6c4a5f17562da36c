#pragma once

#include "browser/ListItemData.h"
#include "platform/Files.h"
#include "platform/shell/ShellFolder.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// What a listing needs to know of the videos among its items: their titles and which thumbnails are
// theirs.

/// A listed item and, for a video that carries one, its title.
struct ListedChild {
    ListItemData data;
    std::optional<std::string> title;
};

/// The videos among the listed items by their folders and names folded as the file system's
/// case-insensitive look-up folds them. The listing just read is the file system's own answer to "is
/// there a video by this name": a thumbnail whose video is not among the items has none beside it, and
/// one whose name matches exactly one item is hidden when that item is a file. Only when several items
/// match does the file system have to be asked which one it would find. Items of several folders (the
/// Recycle Bin's) hide only what lies in their own folder.
class SiblingVideos {
public:
    SiblingVideos(const std::vector<ListedChild>& children, platform::IShellFolder& folder);

    /// Is this a thumbnail whose video lies beside it? Such a thumbnail is the video's, not shown.
    bool IsCompanionThumbnail(const std::string& fullName) const;

private:
    struct Matches {
        unsigned count = 0;
        bool isFolder = false; // of the only match
    };

    std::unordered_map<std::string, Matches> m_videos; // by the folder as written, then the name folded
};

/// The titles of the listed videos. A video is opened by its name in its folder, held open, as the
/// folder has just given it, so that no location or path is looked up for every video; the folder is
/// found once for a run of items from one folder.
class VideoTitles {
public:
    /// The title of the video at a full name; nullopt when it carries none.
    std::optional<std::string> Read(const std::string& fullName);

private:
    std::string m_folder;
    std::unique_ptr<platform::OpenFolder> m_open;
};
