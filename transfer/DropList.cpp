/*
 * Turns dropped host paths into drive locations and builds the path list from those not already
 * directly in the target. Thumbnails are added once all files are in, so AddCompanions has to run
 * after the loop and before Finish.
 */
#include "transfer/DropList.h"

#include "platform/PathMap.h"
#include "platform/UriList.h"
#include "transfer/PathListBuilder.h"
#include "transfer/PathListOps.h"

std::string MakeDropPathList(std::string_view uriList, std::string_view target,
                             std::vector<std::string>* unnamed) {
    return MakeDropPathList(platform::ParseUriList(uriList), target, unnamed);
}

std::string MakeDropPathList(std::vector<std::string> hostPaths, std::string_view target,
                             std::vector<std::string>* unnamed) {
    PathListBuilder list;
    for (std::string& path : hostPaths) {
        const std::optional<std::string> location = platform::FromHostPath(path);
        if (!location) {
            if (unnamed != nullptr) {
                // The vector was taken by value, so its strings may be moved out.
                unnamed->push_back(std::move(path));
            }
        } else if (IsDirectChildOf(*location, target) == 0) {
            list.AddWithCompanion(*location);
        }
    }
    list.AddCompanions();
    return list.Finish();
}
