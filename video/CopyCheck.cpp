/*
 * Decides, before a copy to a PSP drive, which sources should be offered for conversion, and edits
 * the path list once some are taken out. Each source passes through ever costlier tests: its
 * extension, then the facts read from the file, then the verdict on those facts and, inside
 * MP_ROOT, on the name it would get. Location strings are compared without regard to ASCII case,
 * except where an entry is matched to a removed one.
 */
#include "video/CopyCheck.h"

#include "platform/PathMap.h"
#include "platform/linux/OperationTexts.h"
#include "psp/DriveDetection.h"
#include "psp/PathHelpers.h"
#include "video/Verdict.h"
#include "video/VideoFacts.h"

#include <algorithm>
#include <array>
#include <optional>

namespace video {

namespace {

// The containers people keep videos in; a picture or a song is no video to convert, though libavformat
// would open it as one.
constexpr std::array<std::string_view, 20> kVideoExtensions = {
    "mp4",  "m4v", "mov",  "mkv", "webm", "avi", "wmv", "asf", "flv",  "mpg",
    "mpeg", "ts",  "m2ts", "mts", "3gp",  "3g2", "ogv", "vob", "divx", "f4v",
};

// Folds ASCII letters only; the bytes of multi-byte UTF-8 characters pass unchanged.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string_view NameOf(std::string_view location) {
    return location.substr(static_cast<size_t>(FindLastSeparator(location)));
}

// The location without its extension, for matching a thumbnail to its video.
std::string_view StemOf(std::string_view location) {
    // A dot before the last separator belongs to a folder: "X:\a.b\clip" has no extension and is
    // returned whole.
    const size_t dot = location.rfind('.');
    const size_t separator = static_cast<size_t>(FindLastSeparator(location));
    return dot != std::string_view::npos && dot >= separator ? location.substr(0, dot) : location;
}

// A made-up file name is appended so that `target` itself becomes the folder of the placement. The
// character after the root must be a separator or the end, so "MP_ROOT\100" matches and "MP_ROOT2"
// does not.
bool InVideoTree(std::string_view target) {
    const Placement folder = PlacementOfLocation(std::string(target) + "\\x");
    const std::string_view root = "MP_ROOT";
    return EqualsIgnoringCase(std::string_view(folder.folder).substr(0, root.size()), root) &&
           (folder.folder.size() == root.size() || folder.folder[root.size()] == '\\');
}

} // namespace

bool HasVideoExtension(std::string_view name) {
    // The last dot counts: "a.b.MKV" gives "MKV". A name ending in a dot gives an empty extension,
    // which matches no entry.
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return false;
    }
    const std::string_view extension = name.substr(dot + 1);
    return std::any_of(kVideoExtensions.begin(), kVideoExtensions.end(),
                       [&](std::string_view known) { return EqualsIgnoringCase(extension, known); });
}

std::vector<VideoToConvert> VideosTheConsoleWillNotPlay(const std::vector<std::string>& sources,
                                                        std::string_view target) {
    std::vector<VideoToConvert> videos;
    if (IsOnPspDrive(target) != 1) {
        return videos;
    }
    // Trailing separators go, since one is added again when the placement is built; the length
    // limit keeps the one in "X:\".
    std::string folder(target);
    while (folder.size() > 3 && folder.back() == '\\') {
        folder.pop_back();
    }
    const bool placed = InVideoTree(folder);
    for (const std::string& source : sources) {
        const std::string_view name = NameOf(source);
        if (!HasVideoExtension(name)) {
            continue;
        }
        const std::optional<std::string> host = platform::ToHostPath(source);
        const std::optional<VideoFacts> facts = host ? ReadVideoFacts(*host) : std::nullopt;
        // Sound alone, or a file with no picture that can be read, is no video to convert.
        if (!facts || facts->videoCodec == VideoCodec::kNone) {
            continue;
        }
        // Left empty outside MP_ROOT, which makes the verdict rest on the file's contents alone.
        std::optional<Placement> placement;
        if (placed) {
            // The copy gives an .mp4 the console's MPEG-4 name; any other file keeps its own.
            const bool mp4 =
                EqualsIgnoringCase(name.substr(name.size() - std::min<size_t>(4, name.size())), ".mp4");
            // The number in the name is only an example of the form; no file is created or looked
            // up under it here.
            placement =
                PlacementOfLocation(folder + "\\" + (mp4 ? std::string("M4V00001.MP4") : std::string(name)));
        }
        const Verdict verdict = JudgeVideo(*facts, placement);
        if (verdict.WillPlay()) {
            continue;
        }
        VideoToConvert video;
        video.source = source;
        video.name = platform::host::texts::NameOfLocation(source);
        for (const VerdictReason& reason : verdict.reasons) {
            video.reasons.push_back(reason.text);
        }
        videos.push_back(std::move(video));
    }
    return videos;
}

std::vector<std::string> EntriesWithout(const std::vector<std::string>& entries,
                                        const std::vector<std::string>& removed) {
    std::vector<std::string> kept;
    for (const std::string& entry : entries) {
        // Exact comparison: `removed` must hold the strings as they stand in `entries`, such as
        // the `source` values returned above, which are unaltered copies.
        const bool isRemoved = std::find(removed.begin(), removed.end(), entry) != removed.end();
        // What follows the stem is the extension with its dot, or nothing. With "X:\v\CLIP.mp4"
        // removed, "X:\v\clip.thm" is dropped too, while "X:\w\clip.thm" stays because the stem
        // includes the folder.
        const bool isTheirThumbnail =
            EqualsIgnoringCase(entry.substr(StemOf(entry).size()), ".THM") &&
            std::any_of(removed.begin(), removed.end(), [&](const std::string& video) {
                return EqualsIgnoringCase(StemOf(video), StemOf(entry));
            });
        if (!isRemoved && !isTheirThumbnail) {
            kept.push_back(entry);
        }
    }
    return kept;
}

} // namespace video
