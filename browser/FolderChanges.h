#pragma once

#include "platform/linux/FolderWatch.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

/// How the folder on show went away from its path.
enum class FolderLoss {
    None,
    Gone,      ///< it, or a folder above it, was deleted or moved
    Unmounted, ///< its file system was unmounted (the stick was ejected or pulled out)
};

/// What changed in the folder on show since it was last asked.
struct FolderChangeSet {
    std::set<std::string> names; ///< host names made, removed, renamed or written
    bool all = false;            ///< notices were lost: anything may have changed
    FolderLoss loss = FolderLoss::None;

    bool Empty() const { return names.empty() && !all && loss == FolderLoss::None; }
};

/// The kernel's notices about the folder on show: its names coming, going and being written by any
/// program, and the folder itself, or any folder above it on its file system, going away. Nothing is
/// held open, so that the stick can be unmounted while its folder is on show.
class FolderChanges {
public:
    /// Follows the folder at a host path, in place of the one followed before; false when it cannot
    /// be opened or watched (its changes are then not seen).
    bool Follow(const std::string& hostFolder);
    /// Follows nothing.
    void Stop();
    /// The host path followed; empty when none.
    const std::string& HostFolder() const { return m_hostFolder; }

    /// Becomes readable when notices are queued; -1 before the first folder is followed.
    int Descriptor() const { return m_watch.Descriptor(); }

    /// Takes in the notices queued. True when the folder followed changed.
    bool TakeNotices();
    /// What changed since the last call, emptied.
    FolderChangeSet TakeChanges();

    /// Whether the path followed still names the folder that was followed.
    bool StillThere() const;

private:
    platform::host::FolderWatch m_watch;
    std::string m_hostFolder;
    int m_folderWatch = -1;
    std::vector<int> m_aboveWatches;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    FolderChangeSet m_pending;
};
