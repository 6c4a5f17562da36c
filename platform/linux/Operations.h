#pragma once

#include "platform/FileOperation.h"
#include "platform/linux/OperationContext.h"

#include <string_view>
#include <vector>

namespace platform::host {

/// FO_COPY of the list into the target folder; `records` holds one record per entry, in list order.
void RunCopy(OperationContext& context, const std::vector<std::string_view>& entries, std::string_view target,
             std::vector<FileOperationRecord>& records);

/// FO_MOVE of the list into the target folder: renamed within one file system, else copied, put on
/// the medium and deleted; `records` holds one record per entry, in list order, `written` where the
/// entry now stands complete in the target (also when its source could not be deleted).
void RunMove(OperationContext& context, const std::vector<std::string_view>& entries, std::string_view target,
             std::vector<FileOperationRecord>& records);

/// FO_DELETE of the list, its question speaking of what `shown` (may be null) says the user sees;
/// `records` holds one record per entry, in list order.
void RunDelete(OperationContext& context, const std::vector<std::string_view>& entries,
               const IShownEntries* shown, std::vector<FileOperationRecord>& records);

} // namespace platform::host
