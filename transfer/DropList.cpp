#include "transfer/DropList.h"

#include "platform/UriList.h"
#include "transfer/PathListBuilder.h"
#include "transfer/PathListOps.h"

#include <cstring>

std::string MakeDropPathList(std::string_view uriList, std::string_view target) {
    const std::string dropped = platform::UriListToPathList(uriList);
    PathListBuilder list;
    for (const char* path = dropped.data(); *path != '\0'; path += std::strlen(path) + 1) {
        if (IsDirectChildOf(path, target) == 0) {
            list.AddWithCompanion(path);
        }
    }
    list.AddCompanions();
    return list.Finish();
}
