#pragma once

#include "platform/linux/FoldedNames.h"
#include "psp/RenameList.h"
#include "transfer/RenameJournal.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The files of one drag's title renames as the host sees them. A drag may rename thousands of files
/// in one folder; resolving each location from the drive's root again, and asking the file system
/// about each new name twice, costs several times the renames themselves. Here Prepare resolves each
/// folder of a batch of renames once and reads its names once, and a rename inside it then goes
/// straight to the file system, the names kept up to date as it goes. Anything unusual (a new name
/// that is not valid or that another entry has in another case, a source not stored under its name, a
/// file system that refuses the no-replace flag, a folder that has moved) takes the general way,
/// RenameNoReplace, which decides it.
///
/// What another program does to the folder during a batch is not seen until the next Prepare; a file
/// is never replaced all the same, as the file system refuses an existing name, and where the file
/// system ignores case (a stick's FAT) it refuses every spelling of one.
class HostRenames {
public:
    /// Takes in the folders of a batch of renames afresh.
    void Prepare(const std::vector<PlannedRename>& batch);
    /// The rename on the host: the file as it is stored, and the new name beside it as written; nullopt
    /// when either location has no host path.
    std::optional<JournalEntry> Entry(std::string_view from, std::string_view to);
    /// A rename that never replaces an existing file, as RenameNoReplace.
    bool Rename(std::string_view from, std::string_view to);

private:
    struct Folder {
        std::string host;
        bool ignoresCase = false;
        bool read = false; ///< `names` holds what the folder held at Prepare, and the renames since
        platform::host::FoldedNames names;
    };
    struct Split {
        Folder* folder = nullptr;
        std::string hostName; ///< the last name as written, on the host
    };
    std::optional<Split> SplitLocation(std::string_view location);
    static std::optional<std::string> StoredName(const Folder& folder, const std::string& hostName);

    std::map<std::string, std::optional<Folder>, std::less<>> m_folders; ///< by location
};

/// ReadVideoTitle and HostRenames::Rename over one HostRenames that lives as long as the operations,
/// prepared by beforeRenames (which always answers true).
VideoRenameOperations HostRenameOperations();
