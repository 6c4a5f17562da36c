#pragma once

#include "platform/linux/FileIo.h"

#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

// An item of a delete as the user confirmed it. A question may stay open for minutes, and meanwhile a
// folder on the way to the item can be swapped for a link to somewhere else: the removal must reach
// the object that was confirmed, not whatever the path names by then.
namespace platform::host {

struct ItemIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    bool Matches(const struct stat& info) const { return info.st_dev == device && info.st_ino == inode; }
};

struct ConfirmedItem {
    std::string path; ///< with no link in any folder above the last name, which is kept as it is
    ItemIdentity self;
    ItemIdentity folder; ///< the folder that holds it
    /// The item held open (O_PATH) until it is removed. FAT and exFAT number an item afresh when the
    /// kernel has let it go from its cache, so only a held item keeps the number it was confirmed with.
    UniqueFd held;
};

/// The entry at a host path as it is now, its last name not followed, and held open when `hold`;
/// nullopt with errno set when it cannot be looked at.
std::optional<ConfirmedItem> ConfirmItem(const std::string& hostPath, bool hold);

/// What is found at a confirmed item's path now.
enum class ReachOutcome {
    Reached,   ///< the confirmed object, in the confirmed folder
    Gone,      ///< its folder is there, the item is not: deleted already
    Elsewhere, ///< a link or another object now stands on the way or in its place
    Failed,    ///< a folder on the way cannot be opened; `error` says why
};

struct ReachedItem {
    ReachOutcome outcome = ReachOutcome::Failed;
    int error = 0;
    UniqueFd folder;  ///< the item's folder, opened without following any link (O_PATH)
    std::string name; ///< the item's name in it
    struct stat folderInfo {};
    struct stat self {}; ///< the object found (when Reached)
};

/// Walks from the root to the item's folder one name at a time, never following a link, and looks at
/// the item there without following it either.
ReachedItem ReachItem(const ConfirmedItem& item);

} // namespace platform::host
