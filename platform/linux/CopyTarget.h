#pragma once

#include "platform/linux/CopyScan.h"
#include "platform/linux/OperationContext.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The target folder of a copy or a move, as both see it: where it is on the host, what a name written
// into it is called as a location, whether the planned entries fit its free space, and getting what
// was written onto the medium.
namespace platform::host {

/// The target folder on the host, or why nothing can go there (`problem`).
std::optional<std::string> TargetFolder(std::string_view target, std::string_view* problem);

/// The location of a name written into the target folder; empty when it cannot be one (a name the
/// code page cannot hold, or a location longer than a path may be).
std::string WrittenLocation(std::string_view target, const std::string& name);

/// Whether what the plans write fits the free space of the target; when it does not, the user is told
/// once, with both sizes, and every entry not refused yet fails with that message, before anything is
/// written. `plans` and `results` go entry by entry.
bool FitsTarget(OperationContext& context, const std::string& folder, std::string_view targetName,
                const std::vector<PlannedEntry>& plans, std::vector<EntryResult>& results);

/// Puts what was written into the target's file system on the medium (syncfs), asking Retry, Skip or
/// Cancel when that fails; `result` says how it ended.
void FlushTarget(OperationContext& context, const std::string& folder, std::string_view targetName,
                 EntryResult& result);

} // namespace platform::host
