#include "transfer/VideoRenamePasses.h"

#include "platform/Files.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/VolumeOfPath.h"
#include "psp/DriveDetection.h"
#include "psp/PathHelpers.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"

#include <array>
#include <map>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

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

// Written whole into the target: copied, or moved (see TransferredEntry::result).
bool Copied(const TransferredEntry& entry) {
    return !entry.result.empty();
}

bool HasExtension(std::string_view path, std::string_view extension) {
    return path.size() >= kExtensionBytes &&
           CompareNoCaseDbcs(path.substr(path.size() - kExtensionBytes), extension,
                             static_cast<int>(kExtensionBytes)) == 0;
}

bool IsThumbnailPath(std::string_view path) {
    return HasExtension(path, kThumbnailExtension);
}

// A path without its extension, ASCII letters in lower case (double-byte characters as they are), so
// that "x.mp4" and "X.THM" of one folder meet under one key.
std::string FoldedStem(std::string_view path) {
    return FoldCaseDbcs(path.substr(0, path.size() - kExtensionBytes));
}

// The listed videos and thumbnails by the folder and stem they are listed under, so that each look-up
// is one probe however long the list.
class StemIndex {
public:
    explicit StemIndex(std::vector<TransferredEntry>& entries) {
        for (auto& entry : entries) {
            const std::string& path = entry.record.source;
            if (IsThumbnailPath(path)) {
                m_thumbnails.try_emplace(FoldedStem(path), &entry);
            } else if (HasMp4Extension(path)) {
                Videos& videos = m_videos[FoldedStem(path)];
                videos.anyDone = videos.anyDone || entry.record.outcome == platform::EntryOutcome::Done;
                videos.first = videos.first != nullptr ? videos.first : &entry;
            }
        }
    }

    // The listed thumbnail of a listed video: the .THM entry of the same folder and stem, in any case.
    TransferredEntry* ThumbnailOf(const TransferredEntry& video) const {
        const auto found = m_thumbnails.find(FoldedStem(video.record.source));
        return found != m_thumbnails.end() ? found->second : nullptr;
    }

    // The first listed video of a thumbnail when no video of its stem was copied; nullptr when one was,
    // or none is listed (a thumbnail copied on its own is the user's choice).
    const TransferredEntry* VideoNotCopied(const TransferredEntry& thumbnail) const {
        const auto found = m_videos.find(FoldedStem(thumbnail.record.source));
        return found != m_videos.end() && !found->second.anyDone ? found->second.first : nullptr;
    }

private:
    struct Videos {
        bool anyDone = false;
        const TransferredEntry* first = nullptr;
    };
    std::unordered_map<std::string, TransferredEntry*> m_thumbnails;
    std::unordered_map<std::string, Videos> m_videos;
};

// The thumbnail is renamed only with its video: alone under the new name it would stand for another
// video, or hold a PSP number that no video has.
bool RenameWithThumbnail(const StemIndex& index, TransferredEntry& video, const std::string& newStem) {
    std::string newVideo = newStem + std::string(kVideoExtension);
    if (!platform::RenameNoReplace(video.result, newVideo)) {
        return false;
    }
    video.result = std::move(newVideo);
    TransferredEntry* thumbnail = index.ThumbnailOf(video);
    if (thumbnail == nullptr || !Copied(*thumbnail)) {
        return true;
    }
    std::string newThumbnail = newStem + std::string(kThumbnailExtension);
    if (platform::RenameNoReplace(thumbnail->result, newThumbnail)) {
        thumbnail->result = std::move(newThumbnail);
    }
    return true;
}

// A copy that kept its PSP name while its own thumbnail had to take a collision name: the number's
// thumbnail there is another's (one a deleted video left), which the console would show for it.
bool OwnThumbnailElsewhere(const StemIndex& index, const TransferredEntry& video) {
    const TransferredEntry* thumbnail = index.ThumbnailOf(video);
    return thumbnail != nullptr && Copied(*thumbnail) &&
           FoldedStem(thumbnail->result) != FoldedStem(video.result);
}

// Removes a file this copy wrote; true when it is gone.
bool RemoveWritten(const std::string& location) {
    const auto resolved = platform::host::ResolveLocation(location);
    struct stat info {};
    if (!resolved || !resolved->exists || lstat(resolved->path.c_str(), &info) != 0) {
        return !resolved || !resolved->exists;
    }
    return S_ISREG(info.st_mode) && unlink(resolved->path.c_str()) == 0;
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

void RemoveThumbnailsOfVideosNotCopied(std::vector<TransferredEntry>& entries) {
    const StemIndex index(entries);
    for (auto& thumbnail : entries) {
        if (!Copied(thumbnail) || !IsThumbnailPath(thumbnail.record.source)) {
            continue;
        }
        const TransferredEntry* video = index.VideoNotCopied(thumbnail);
        if (video == nullptr || !RemoveWritten(thumbnail.result)) {
            continue;
        }
        thumbnail.result.clear();
        thumbnail.record.outcome = video->record.outcome;
        thumbnail.record.reason =
            platform::host::texts::CopyError(platform::host::texts::NameOfLocation(thumbnail.record.source),
                                             platform::host::texts::kVideoNotCopied);
    }
}

void RenameCopiesIntoPsp(std::vector<TransferredEntry>& entries) {
    const StemIndex index(entries);
    // Every number below the last one given in a folder is taken (the pass only takes numbers), so the
    // next search starts there; one that could not be used is searched again.
    std::map<std::string, int, std::less<>> firstFree;
    for (auto& entry : entries) {
        // The name the copy bears counts, not the listed one: a PSP name renamed on collision
        // ("M4V00001 - コピー.MP4") is no name the console lists.
        if (!Copied(entry) || !HasMp4Extension(entry.record.source) ||
            (IsVideoFileName(NameOf(entry.result)) && !OwnThumbnailElsewhere(index, entry))) {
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
        if (!base.empty() && RenameWithThumbnail(index, entry, base)) {
            hint->second = VideoNumberOf(base) + 1;
        }
    }
}

void RenameCopiesOutOfPsp(std::vector<TransferredEntry>& entries) {
    const StemIndex index(entries);
    PspDriveCache pspDrives;
    for (auto& entry : entries) {
        const std::string& listed = entry.record.source;
        if (!Copied(entry) || !IsVideoFileName(NameOf(listed)) || !pspDrives.IsPsp(listed)) {
            continue;
        }
        // A move has taken the source away; the video it wrote holds the same title.
        std::optional<std::string> title = ReadVideoTitle(listed);
        if (!title && entry.record.source != entry.result) {
            title = ReadVideoTitle(entry.result);
        }
        const auto name = title ? MakeTitleFileName(FolderOf(entry.result), *title) : std::nullopt;
        if (!name) {
            continue;
        }
        std::string stem(FolderOf(entry.result));
        stem.append(*name, 0, name->size() - kExtensionBytes);
        RenameWithThumbnail(index, entry, stem);
    }
}
