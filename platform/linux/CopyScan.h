#pragma once

#include "platform/linux/OperationContext.h"
#include "platform/linux/TargetFileSystem.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>

// The look at every source before a copy writes anything: what each entry is, how many bytes it
// holds (for the progress bar) and what in it the target cannot hold, each such file named to the user
// before the copy begins.
namespace platform::host {

enum class SourceKind { File, Folder, Symlink };

struct PlannedEntry {
    bool refused = true;  ///< nothing of the entry is to be copied
    std::string hostPath; ///< the source as found on the host
    std::string name;     ///< its stored name (UTF-8)
    SourceKind kind = SourceKind::File;
    uint64_t bytes = 0;                       ///< bytes of the regular files to copy
    uint64_t space = 0;                       ///< what they and the folders made take on the target
    std::unordered_set<std::string> excluded; ///< host paths below a folder that are left out
};

/// The target as the scan needs it.
struct ScanTarget {
    std::string realFolder; ///< the target folder with every link resolved
    TargetFacts facts;
};

/// Plans one entry of the list. Problems are shown as they are found (Skip or Cancel); a problem of
/// the entry itself refuses it, one of a file inside a folder leaves that file out.
PlannedEntry ScanEntry(OperationContext& context, std::string_view location, const ScanTarget& target,
                       EntryResult& result);

} // namespace platform::host
