/*
 * Gathers the disk facts of a properties subject, choosing what to read by its kind. A drive or a
 * file is read in one go, while a folder or a selection is counted item by item, with running
 * totals handed to the report callback on the way. One last report carries the finished mark,
 * unless stop was set, in which case the work ends without it.
 */
#include "app/PropertiesFacts.h"

#include "platform/Volumes.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitle.h"

#include <chrono>

namespace {

constexpr std::string_view kTitleSuffix = ".MP4";

void ReadDrive(const std::string& root, PropertiesFacts& facts) {
    facts.fileSystem = platform::GetVolumeFileSystem(root);
    uint32_t sectorsPerCluster = 0;
    uint32_t bytesPerSector = 0;
    uint32_t freeClusters = 0;
    uint32_t totalClusters = 0;
    if (platform::GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters,
                                    &totalClusters)) {
        // Widened to 64 bits before multiplying: 64 sectors of 512 bytes make a cluster of 32,768
        // bytes, and a million of those already exceed what 32 bits hold.
        const uint64_t cluster = uint64_t{sectorsPerCluster} * bytesPerSector;
        facts.capacity = totalClusters * cluster;
        facts.freeBytes = freeClusters * cluster;
    }
}

void ReadFile(const std::string& path, bool video, PropertiesFacts& facts) {
    facts.diskName = path.substr(static_cast<size_t>(FindLastSeparator(path)));
    if (const std::optional<platform::FileFacts> found = platform::GetFileFacts(path)) {
        facts.size = found->size;
        facts.modified = found->modified;
    }
    if (video) {
        if (std::optional<std::string> title = ReadVideoTitle(path)) {
            // The comparison is case-sensitive and only the end counts: "Trip.MP4" becomes "Trip",
            // while "Trip.mp4" stays whole.
            if (title->size() >= kTitleSuffix.size() &&
                title->compare(title->size() - kTitleSuffix.size(), kTitleSuffix.size(), kTitleSuffix) == 0) {
                title->resize(title->size() - kTitleSuffix.size());
            }
            facts.title = std::move(*title);
        }
    }
}

} // namespace

void ReadPropertiesFacts(const FactsRequest& request, const FolderCounter& counter,
                         const std::atomic<bool>& stop,
                         const std::function<void(const PropertiesFacts&)>& report,
                         std::chrono::milliseconds interval) {
    PropertiesFacts facts;
    switch (request.kind) {
    case SubjectKind::Virtual:
        // Nothing to read, but the finished report below still goes out.
        break;
    case SubjectKind::Drive:
        if (!request.items.empty()) {
            ReadDrive(request.items.front(), facts);
        }
        break;
    case SubjectKind::File:
        if (!request.items.empty()) {
            ReadFile(request.items.front(), request.video, facts);
        }
        break;
    case SubjectKind::Folder:
    case SubjectKind::Several: {
        const bool several = request.kind == SubjectKind::Several;
        // What the items counted before hold; the folder being counted adds its totals so far.
        PropertiesFacts done;
        // Gives the optional a value, since the sums below dereference it.
        done.size = 0;
        // The first counts are shown at once, the next ones no more often than every interval.
        std::chrono::steady_clock::time_point last;
        for (const std::string& item : request.items) {
            if (stop.load()) {
                return;
            }
            const std::optional<platform::FileFacts> found = platform::GetFileFacts(item);
            // An item that can't be looked up marks the result incomplete; the others are still
            // counted.
            if (!found) {
                done.complete = false;
                continue;
            }
            if (!several) {
                done.modified = found->modified;
            }
            if (!found->folder) {
                ++done.files;
                *done.size += found->size;
                continue;
            }
            // In a selection the chosen folder itself counts too: two folders holding three
            // between them give five. For a single folder only its contents count.
            done.folders += several ? 1 : 0;
            const auto progress = [&](const platform::FolderTotals& totals) {
                const auto now = std::chrono::steady_clock::now();
                if (now - last < interval) {
                    return;
                }
                last = now;
                // Works on a copy because totals are cumulative for this folder: after reports of
                // 10 and then 25 files, the sum is done plus 25, not plus 35.
                PropertiesFacts sofar = done;
                *sofar.size += totals.bytes;
                sofar.files += totals.files;
                sofar.folders += totals.folders;
                report(sofar);
            };
            const platform::FolderTotals totals = counter(item, stop, progress);
            *done.size += totals.bytes;
            done.files += totals.files;
            done.folders += totals.folders;
            done.complete = done.complete && totals.complete;
        }
        facts = std::move(done);
        break;
    }
    }
    // A count cut short by stop may have left partial sums in facts, so they must not go out as
    // finished.
    if (stop.load()) {
        return;
    }
    facts.finished = true;
    report(facts);
}
