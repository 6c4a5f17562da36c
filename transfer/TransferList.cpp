/*
 * Sorts the paths into too long, left out and accepted, then has the builder join the accepted
 * ones into one path list and splits that into entries.
 */
#include "transfer/TransferList.h"

#include "platform/PathList.h"
#include "platform/PathMap.h"
#include "transfer/PathListBuilder.h"
#include "transfer/PathListOps.h"

TransferList MakeTransferList(const std::vector<std::string>& paths, std::optional<std::string_view> target) {
    TransferList list;
    PathListBuilder builder;
    for (const auto& path : paths) {
        // A path cut to fit would name another file.
        if (path.size() > platform::kMaxPathBytes) {
            list.tooLong.push_back(path);
        } else if (target && IsDirectChildOf(path, *target) == 1) {
            list.leftOut.push_back(path);
        } else {
            builder.AddWithCompanion(path);
        }
    }
    // Runs after the loop, when a thumbnail listed behind its video is known too.
    builder.AddCompanions();
    const std::string built = builder.Finish();
    if (const auto entries = platform::SplitPathList(built.data(), built.size())) {
        // Stored as strings of their own, since `built` ends with this function.
        list.entries.assign(entries->begin(), entries->end());
    }
    return list;
}
