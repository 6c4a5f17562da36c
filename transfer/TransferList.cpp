#include "transfer/TransferList.h"

#include "platform/PathMap.h"
#include "psp/PathHelpers.h"
#include "transfer/PathListOps.h"

namespace {

constexpr size_t kExtensionBytes = 4;
constexpr int kExistingFile = 1;

// Thumbnails are found whatever the case of their name, so a listed "clip.thm" is not added again as
// "clip.THM": the copy would collide with itself.
bool ListedIgnoringCase(const std::vector<std::string>& entries, const std::string& path) {
    for (const auto& entry : entries) {
        if (entry.size() == path.size() &&
            CompareNoCaseDbcs(entry, path, static_cast<int>(path.size())) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

TransferList MakeTransferList(const std::vector<std::string>& paths, std::optional<std::string_view> target) {
    TransferList list;
    std::vector<std::string> thumbnails;
    for (const auto& path : paths) {
        if (path.empty()) {
            continue;
        }
        // A path cut to fit would name another file.
        if (path.size() > platform::kMaxPathBytes) {
            list.tooLong.push_back(path);
            continue;
        }
        if (target && IsDirectChildOf(path, *target) == 1) {
            list.leftOut.push_back(path);
            continue;
        }
        std::string entry = path;
        if (HasMp4Extension(entry) == 1) {
            entry.replace(entry.size() - kExtensionBytes, kExtensionBytes, ".THM");
            if (GetPathKind(entry) == kExistingFile) {
                thumbnails.push_back(entry);
            }
            entry.replace(entry.size() - kExtensionBytes, kExtensionBytes, ".MP4");
        }
        list.entries.push_back(std::move(entry));
    }
    // The last thumbnail found comes first, as the drop target lists them.
    for (auto thumbnail = thumbnails.rbegin(); thumbnail != thumbnails.rend(); ++thumbnail) {
        if (!ListedIgnoringCase(list.entries, *thumbnail)) {
            list.entries.push_back(*thumbnail);
        }
    }
    return list;
}
