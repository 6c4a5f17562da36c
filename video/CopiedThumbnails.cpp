/*
 * Finds the videos a finished copy or move put on a PSP drive without a picture beside them, and
 * makes the pictures. A filter first turns the transferred entries into a list of host paths; a
 * loop then writes one thumbnail per item, with progress, errors and cancelling going through the
 * caller's dialogs. The list is complete before progress begins, since its size is the total
 * shown.
 */
#include "video/CopiedThumbnails.h"

#include "platform/PathMap.h"
#include "platform/linux/OperationTexts.h"
#include "psp/DriveDetection.h"
#include "video/Converter.h"
#include "video/Thumbnail.h"

#include <sys/stat.h>

namespace video {

namespace {

// Only `text` is folded to capitals, so `suffix` must already be in capitals: ".MP4" matches
// "clip.mp4", but ".mp4" would match nothing.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) {
        return false;
    }
    for (size_t i = 0; i < suffix.size(); ++i) {
        const char c = text[text.size() - suffix.size() + i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != suffix[i]) {
            return false;
        }
    }
    return true;
}

bool InConsoleVideoFolders(std::string_view location) {
    // "X:\MP_ROOT\..." in any case, as FAT keeps it.
    constexpr std::string_view kRoot = "\\MP_ROOT\\";
    // Drive letter and colon (2) plus the 9 characters of kRoot make 11, the shortest location
    // that can match; this also keeps below[i] in range.
    if (location.size() < 3 + kRoot.size() - 1) {
        return false;
    }
    const std::string_view below = location.substr(2);
    for (size_t i = 0; i < kRoot.size(); ++i) {
        const char c = below[i];
        if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != kRoot[i]) {
            return false;
        }
    }
    return true;
}

// lstat does not follow links, so even a dangling link under the thumbnail's name counts as
// present.
bool Exists(const std::string& hostPath) {
    struct stat status {};
    return lstat(hostPath.c_str(), &status) == 0;
}

struct Missing {
    std::string source;
    std::string videoHost;
    std::string thumbnailHost;
};

std::vector<Missing> ThumbnailsMissing(const std::vector<TransferredEntry>& entries) {
    std::vector<Missing> missing;
    for (const TransferredEntry& entry : entries) {
        const std::string& location = entry.result;
        if (location.empty() || entry.record.outcome != platform::EntryOutcome::Done ||
            !EndsWithIgnoringCase(location, ".MP4") || !InConsoleVideoFolders(location) ||
            IsOnPspDrive(location) != 1) {
            continue;
        }
        // The check above guarantees a four-character ending, so "X:\MP_ROOT\A.mp4" gives
        // "X:\MP_ROOT\A". Both spellings of the extension are looked up because the host's file
        // system may tell case apart.
        const std::string stem = location.substr(0, location.size() - 4);
        const auto videoHost = platform::ToHostPath(location);
        const auto upper = platform::ToHostPath(stem + ".THM");
        const auto lower = platform::ToHostPath(stem + ".thm");
        struct stat status {};
        if (!videoHost || !upper || !lower || stat(videoHost->c_str(), &status) != 0 ||
            !S_ISREG(status.st_mode) || Exists(*upper) || Exists(*lower)) {
            continue;
        }
        missing.push_back({entry.record.source, *videoHost, *upper});
    }
    return missing;
}

} // namespace

void MakeMissingThumbnails(const std::vector<TransferredEntry>& entries, platform::IFileOperationUi& ui) {
    const std::vector<Missing> missing = ThumbnailsMissing(entries);
    if (missing.empty()) {
        return;
    }
    // A file that is no video is reported once, through the dialogs, not by the library on the terminal.
    QuietLibraryMessages();
    ui.BeginProgress(platform::FO_COPY, missing.size());
    uint64_t done = 0;
    for (const Missing& video : missing) {
        if (ui.CancelRequested()) {
            break;
        }
        const std::string shown = platform::host::texts::NameOfLocation(video.source);
        ui.UpdateProgress(shown, done);
        std::string why;
        // Never replaces: a thumbnail that appeared meanwhile is the user's.
        if (!WriteThumbnail(video.videoHost, video.thumbnailHost, false, &why) &&
            ui.ReportError("'" + shown + "' のサムネイルを作成できません: " + why, false) ==
                platform::ErrorAnswer::Cancel) {
            break;
        }
        // Reached after a reported failure too, so the count still arrives at the total.
        ui.UpdateProgress(shown, ++done);
    }
    // Both cancel paths leave the loop by break, so the progress begun above is ended in every
    // case.
    ui.EndProgress();
}

} // namespace video
