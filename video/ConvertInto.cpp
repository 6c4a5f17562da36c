/*
 * Converts a list of videos one after another into a single folder and reports what arrived. Each
 * source passes through the same steps: the folder is made if that has not yet succeeded, a free
 * name is picked, the video is converted, then its thumbnail is written. Failures go to the user
 * through the dialog interface, and the answer decides between the next source and leaving the
 * loop. Folders made here are taken away again when no video was written.
 */
#include "video/ConvertInto.h"

#include "platform/PathMap.h"
#include "platform/linux/OperationTexts.h"
#include "video/ConsoleNames.h"
#include "video/ConsoleRules.h"
#include "video/Converter.h"
#include "video/Thumbnail.h"
#include "video/VideoFacts.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace video {

namespace {

constexpr std::string_view kNoFreeName = "フォルダーに空いている動画の名前がありません";
constexpr std::string_view kNotConverted = "変換できませんでした";

std::string CannotConvert(std::string_view name, std::string_view reason) {
    return "'" + std::string(name) + "' を変換できません: " + std::string(reason);
}

// Makes the folder and the folders above it that are missing; the topmost one made, empty when none was.
std::optional<std::string> MakeFolder(const std::string& host, int* error) {
    std::filesystem::path missing;
    // Climbs until something exists, remembering the last path that did not. For /m/a/b/c with
    // only /m present, the result is /m/a, the top of what the clean-up may later remove.
    for (std::filesystem::path at = host; !at.empty() && at != at.parent_path(); at = at.parent_path()) {
        struct stat status {};
        if (stat(at.c_str(), &status) == 0) {
            break;
        }
        missing = at;
    }
    std::error_code made;
    std::filesystem::create_directories(host, made);
    if (made || !std::filesystem::is_directory(host, made)) {
        *error = made ? made.value() : ENOTDIR;
        return std::nullopt;
    }
    return missing.string();
}

} // namespace

ConvertIntoReport ConvertVideosInto(const std::vector<std::string>& sources, std::string_view target,
                                    platform::IFileOperationUi& ui) {
    ConvertIntoReport report;
    report.folder = ConvertedVideoFolder(target);
    while (report.folder.size() > 3 && report.folder.back() == '\\') {
        report.folder.pop_back();
    }
    const std::optional<std::string> folderHost = platform::ToHostPath(report.folder);
    std::string madeFolder;
    bool folderReady = false;
    for (const std::string& source : sources) {
        const std::string shown = platform::host::texts::NameOfLocation(source);
        // Overwrites the cancelled flag with the answer to this one error, so every call is
        // followed by a test of it.
        const auto fail = [&](std::string_view reason) {
            report.anyFailed = true;
            report.cancelled =
                ui.ReportError(CannotConvert(shown, reason), false) == platform::ErrorAnswer::Cancel;
        };
        // This value is what the user is told when the folder has no host path, since MakeFolder
        // then never runs.
        int error = ENOENT;
        // A failed attempt is repeated for the next source. After a success it must not run again:
        // it would find the folder present, return an empty string and lose the record of what was
        // made.
        if (!folderReady && folderHost) {
            const std::optional<std::string> made = MakeFolder(*folderHost, &error);
            folderReady = made.has_value();
            madeFolder = made.value_or(std::string());
        }
        const std::optional<std::string> sourceHost = platform::ToHostPath(source);
        if (!folderReady || !sourceHost) {
            fail(platform::host::texts::ReasonOf(!folderReady ? error : ENOENT));
            if (report.cancelled) {
                break;
            }
            continue;
        }
        // Searched anew for each source, after the previous video is on disk, so that video's
        // number already counts as taken.
        const std::string name = MakeNextConsoleName(report.folder, Rule(RuleId::kAvcNamePrefix).text);
        const std::optional<std::string> videoHost =
            name.empty() ? std::nullopt : platform::ToHostPath(name + ".MP4");
        const std::optional<std::string> thumbnailHost =
            name.empty() ? std::nullopt : platform::ToHostPath(name + ".THM");
        if (!videoHost || !thumbnailHost) {
            fail(kNoFreeName);
            if (report.cancelled) {
                break;
            }
            continue;
        }
        const std::optional<VideoFacts> facts = ReadVideoFacts(*sourceHost);
        // Microseconds: 12.5 seconds give 12500000. Unreadable facts or a negative duration give
        // 0.
        const auto total = static_cast<uint64_t>(std::max(0.0, facts ? facts->durationSeconds * 1e6 : 0.0));
        ui.BeginProgress(platform::FO_COPY, total);
        ConvertRequest request;
        request.source = *sourceHost;
        request.target = *videoHost;
        request.progress = [&](const ConvertProgress& progress) {
            ui.UpdateProgress(shown, static_cast<uint64_t>(std::max<int64_t>(0, progress.doneMicroseconds)));
        };
        request.cancelled = [&] { return ui.CancelRequested(); };
        const ConvertResult result = ConvertVideo(std::move(request));
        ui.EndProgress();
        if (result.cancelled) {
            report.cancelled = true;
            break;
        }
        if (!result.ok) {
            fail(std::string(kNotConverted) + " (" + result.error + ")");
            if (report.cancelled) {
                break;
            }
            continue;
        }
        // Recorded before the thumbnail is tried, so a failed thumbnail cannot lead to the folder
        // being removed below.
        report.written.push_back(name + ".MP4");
        std::string why;
        if (!WriteThumbnail(*sourceHost, *thumbnailHost, false, &why)) {
            // The video plays without its picture; the user is told, the video stays.
            report.anyFailed = true;
            report.cancelled = ui.ReportError("'" + shown + "' のサムネイルを作成できません: " + why,
                                              false) == platform::ErrorAnswer::Cancel;
            if (report.cancelled) {
                break;
            }
        }
    }
    // A folder made for videos none of which arrived is not left behind.
    if (report.written.empty() && !madeFolder.empty()) {
        std::error_code ignored;
        // Goes up from the folder to the topmost one made; any parent above that has a shorter
        // path, which ends the loop. A directory that holds something cannot be removed, and that
        // ends it too.
        for (std::filesystem::path at = *folderHost; at.string().size() >= madeFolder.size();
             at = at.parent_path()) {
            if (!std::filesystem::remove(at, ignored)) {
                break;
            }
        }
    }
    return report;
}

} // namespace video
