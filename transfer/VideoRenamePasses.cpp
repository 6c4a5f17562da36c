#include "transfer/VideoRenamePasses.h"

#include "platform/Files.h"
#include "platform/linux/VolumeOfPath.h"
#include "psp/DriveDetection.h"
#include "psp/PathHelpers.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"

#include <array>
#include <map>
#include <string_view>

namespace {

constexpr size_t kExtensionBytes = 4;
constexpr std::string_view kVideoExtension = ".MP4";
constexpr std::string_view kThumbnailExtension = ".THM";

std::string_view NameOf(std::string_view path) {
    return path.substr(static_cast<size_t>(FindLastSeparator(path)));
}

// The folder part of a path, its last backslash included.
std::string_view FolderOf(std::string_view path) {
    return path.substr(0, static_cast<size_t>(FindLastSeparator(path)));
}

bool Copied(const TransferredEntry& entry) {
    return entry.record.outcome == platform::EntryOutcome::Done && !entry.result.empty();
}

bool SameStem(std::string_view a, std::string_view b) {
    return a.size() == b.size() && a.size() >= kExtensionBytes &&
           CompareNoCaseDbcs(a, b, static_cast<int>(a.size() - kExtensionBytes)) == 0;
}

bool IsThumbnailPath(std::string_view path) {
    return path.size() >= kExtensionBytes &&
           CompareNoCaseDbcs(path.substr(path.size() - kExtensionBytes), kThumbnailExtension,
                             static_cast<int>(kExtensionBytes)) == 0;
}

// The listed thumbnail of a listed video: the .THM entry of the same folder and stem, in any case.
TransferredEntry* FindThumbnailEntry(std::vector<TransferredEntry>& entries, std::string_view video) {
    for (auto& entry : entries) {
        const std::string& path = entry.record.source;
        if (IsThumbnailPath(path) && SameStem(path, video)) {
            return &entry;
        }
    }
    return nullptr;
}

// The thumbnail is renamed only with its video: alone under the new name it would stand for another
// video, or hold a PSP number that no video has.
bool RenameWithThumbnail(std::vector<TransferredEntry>& entries, TransferredEntry& video,
                         const std::string& newStem) {
    std::string newVideo = newStem + std::string(kVideoExtension);
    if (!platform::RenameNoReplace(video.result, newVideo)) {
        return false;
    }
    video.result = std::move(newVideo);
    TransferredEntry* thumbnail = FindThumbnailEntry(entries, video.record.source);
    if (thumbnail == nullptr || !Copied(*thumbnail)) {
        return true;
    }
    std::string newThumbnail = newStem + std::string(kThumbnailExtension);
    if (platform::RenameNoReplace(thumbnail->result, newThumbnail)) {
        thumbnail->result = std::move(newThumbnail);
    }
    return true;
}

// The number a PSP video name ends in ("...\M4V00042" gives 42).
int VideoNumberOf(std::string_view base) {
    int number = 0;
    for (char digit : base.substr(base.size() - 5)) {
        number = number * 10 + (digit - '0');
    }
    return number;
}

// IsPspDrive looks at the drive's folders; one look per drive and pass is enough. The drive is the
// volume's that holds the file, whatever letter reached it.
class PspDriveCache {
public:
    bool IsPsp(std::string_view path) {
        const int index = platform::host::DriveOfLocation(path);
        if (index < 0) {
            return false;
        }
        auto& known = m_known[static_cast<size_t>(index)];
        if (known < 0) {
            known = IsPspDrive(index) == 1 ? 1 : 0;
        }
        return known == 1;
    }

private:
    std::array<int, 26> m_known = [] {
        std::array<int, 26> unknown{};
        unknown.fill(-1);
        return unknown;
    }();
};

} // namespace

void RenameCopiesIntoPsp(std::vector<TransferredEntry>& entries) {
    // Every number below the last one given in a folder is taken (the pass only takes numbers), so the
    // next search starts there; one that could not be used is searched again.
    std::map<std::string, int, std::less<>> firstFree;
    for (auto& entry : entries) {
        // The name the copy bears counts, not the listed one: a PSP name renamed on collision
        // ("M4V00001 - コピー.MP4") is no name the console lists.
        if (!Copied(entry) || !HasMp4Extension(entry.record.source) ||
            IsVideoFileName(NameOf(entry.result))) {
            continue;
        }
        // The copy lies in the target folder; its folder without the backslash names it, the root too.
        std::string_view folder = FolderOf(entry.result);
        if (folder.empty()) {
            continue;
        }
        folder.remove_suffix(1);
        auto hint = firstFree.try_emplace(std::string(folder), 1).first;
        const std::string base = MakeNextVideoName(folder, hint->second);
        if (!base.empty() && RenameWithThumbnail(entries, entry, base)) {
            hint->second = VideoNumberOf(base) + 1;
        }
    }
}

void RenameCopiesOutOfPsp(std::vector<TransferredEntry>& entries) {
    PspDriveCache pspDrives;
    for (auto& entry : entries) {
        const std::string& listed = entry.record.source;
        if (!Copied(entry) || !IsVideoFileName(NameOf(listed)) || !pspDrives.IsPsp(listed)) {
            continue;
        }
        const std::optional<std::string> title = ReadVideoTitle(listed);
        if (!title || !IsUsableTitleName(*title)) {
            continue;
        }
        std::string stem(FolderOf(entry.result));
        stem.append(*title, 0, title->size() - kExtensionBytes);
        RenameWithThumbnail(entries, entry, stem);
    }
}
