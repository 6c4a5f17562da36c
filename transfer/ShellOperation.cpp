#include "transfer/ShellOperation.h"

#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "platform/linux/OperationTexts.h"
#include "psp/DriveDetection.h"
#include "psp/PathHelpers.h"
#include "transfer/ShownEntries.h"
#include "transfer/VideoRenamePasses.h"

#include <optional>
#include <string_view>
#include <unordered_map>

namespace {

// Whether an entry stands, whole, where the operation put it: a copy that was done, or a move whose
// entry was renamed or copied into the target (even when its source could not then be deleted).
bool Arrived(unsigned wFunc, const platform::FileOperationRecord& record) {
    if (wFunc == platform::FO_MOVE) {
        return !record.written.empty();
    }
    return record.outcome == platform::EntryOutcome::Done;
}

// The shell records each entry in list order; an entry it left unreported counts as failed, so that
// nothing is renamed or announced for a file nobody wrote.
std::vector<TransferredEntry> MatchRecords(unsigned wFunc, const std::vector<std::string_view>& listed,
                                           std::vector<platform::FileOperationRecord>& records) {
    std::vector<TransferredEntry> entries;
    entries.reserve(listed.size());
    for (size_t i = 0; i < listed.size(); ++i) {
        TransferredEntry entry;
        if (i < records.size() && records[i].source == listed[i]) {
            entry.record = std::move(records[i]);
        } else {
            entry.record = {std::string(listed[i]),
                            {},
                            platform::EntryOutcome::Failed,
                            "not reported by the file operation"};
        }
        if (Arrived(wFunc, entry.record)) {
            entry.result = entry.record.written;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

struct ShellRun {
    int result = 0;
    bool aborted = false;
    std::vector<TransferredEntry> entries;
};

ShellRun RunShell(const FileOperationRequest& request, unsigned wFunc,
                  const std::vector<std::string_view>& listed, platform::IFileOperationUi& ui) {
    std::vector<std::string> entries(listed.begin(), listed.end());
    const std::string list = platform::MakePathList(entries);
    platform::SHFILEOPSTRUCTA operation;
    operation.hwnd = request.owner;
    operation.wFunc = wFunc;
    operation.pFrom = list.data();
    operation.pTo = request.target;
    operation.fFlags = request.flags | platform::FOF_RENAMEONCOLLISION | platform::FOF_WANTNUKEWARNING;
    std::vector<platform::FileOperationRecord> records;
    ShellRun run;
    run.result = platform::SHFileOperationA(&operation, list.size(), ui, &records);
    run.aborted = operation.fAnyOperationsAborted;
    run.entries = MatchRecords(wFunc, listed, records);
    return run;
}

// A path without its extension, ASCII letters folded, so that "x.mp4" and "X.THM" of one folder meet.
std::string FoldedStem(std::string_view path) {
    std::string key(path.substr(0, path.size() - 4));
    for (size_t i = 0; i < key.size(); ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(key[i]))) {
            ++i;
        } else if (key[i] >= 'A' && key[i] <= 'Z') {
            key[i] = static_cast<char>(key[i] - 'A' + 'a');
        }
    }
    return key;
}

bool IsThumbnail(std::string_view path) {
    return HasExtensionNoCase(path, ".thm");
}

// A move takes each video's thumbnail only after the video itself: a thumbnail moved without it would
// stand, in the target, for another video or for none, and could not be put back. So the videos and
// every other entry go first; a thumbnail then follows its video wherever the video arrived (moved,
// or only copied when the video's source had to stay), and stays where it is when the video did not.
FileOperationReport RunMove(const FileOperationRequest& request, const std::vector<std::string_view>& listed,
                            platform::IFileOperationUi& ui) {
    std::unordered_map<std::string, size_t> videos; // the first listed video of each folder and stem
    for (size_t i = 0; i < listed.size(); ++i) {
        if (HasMp4Extension(listed[i]) != 0) {
            videos.try_emplace(FoldedStem(listed[i]), i);
        }
    }
    std::vector<std::optional<size_t>> videoOf(listed.size());
    std::vector<std::string_view> first;
    std::vector<size_t> firstIndex;
    for (size_t i = 0; i < listed.size(); ++i) {
        const auto video = IsThumbnail(listed[i]) ? videos.find(FoldedStem(listed[i])) : videos.end();
        if (video != videos.end()) {
            videoOf[i] = video->second;
        } else {
            first.push_back(listed[i]);
            firstIndex.push_back(i);
        }
    }
    FileOperationReport report;
    report.entries.resize(listed.size());
    ShellRun videosRun = RunShell(request, platform::FO_MOVE, first, ui);
    report.shellResult = videosRun.result;
    report.anyAborted = videosRun.aborted;
    for (size_t k = 0; k < firstIndex.size(); ++k) {
        report.entries[firstIndex[k]] = std::move(videosRun.entries[k]);
    }

    std::vector<std::string_view> moved;
    std::vector<size_t> movedIndex;
    std::vector<std::string_view> copied;
    std::vector<size_t> copiedIndex;
    for (size_t i = 0; i < listed.size(); ++i) {
        if (!videoOf[i]) {
            continue;
        }
        const TransferredEntry& video = report.entries[*videoOf[i]];
        if (video.result.empty()) {
            TransferredEntry& left = report.entries[i];
            left.record = {std::string(listed[i]), {}, video.record.outcome, {}};
            left.record.reason = platform::host::texts::MoveError(
                platform::host::texts::NameOfLocation(listed[i]), platform::host::texts::kVideoNotMoved);
            report.shellResult = report.shellResult != 0 ? report.shellResult : 1;
        } else if (video.record.outcome == platform::EntryOutcome::Done) {
            moved.push_back(listed[i]);
            movedIndex.push_back(i);
        } else {
            copied.push_back(listed[i]);
            copiedIndex.push_back(i);
        }
    }
    const auto follow = [&](unsigned wFunc, const std::vector<std::string_view>& thumbnails,
                            const std::vector<size_t>& indexes) {
        if (thumbnails.empty()) {
            return;
        }
        ShellRun run = RunShell(request, wFunc, thumbnails, ui);
        report.shellResult = report.shellResult != 0 ? report.shellResult : run.result;
        report.anyAborted = report.anyAborted || run.aborted;
        for (size_t k = 0; k < indexes.size(); ++k) {
            report.entries[indexes[k]] = std::move(run.entries[k]);
        }
    };
    follow(platform::FO_MOVE, moved, movedIndex);
    follow(platform::FO_COPY, copied, copiedIndex);
    return report;
}

} // namespace

FileOperationReport RunShellOperation(const FileOperationRequest& request, platform::IFileOperationUi& ui) {
    const auto listed = request.pathList != nullptr
                            ? platform::SplitPathList(request.pathList, request.capacity)
                            : std::nullopt;
    FileOperationReport report;
    if (listed && request.wFunc == platform::FO_MOVE) {
        report = RunMove(request, *listed, ui);
    } else {
        platform::SHFILEOPSTRUCTA operation;
        operation.hwnd = request.owner;
        operation.wFunc = request.wFunc;
        operation.pFrom = request.pathList;
        operation.pTo = request.target;
        operation.fFlags = request.flags | platform::FOF_RENAMEONCOLLISION | platform::FOF_WANTNUKEWARNING;
        std::vector<platform::FileOperationRecord> records;
        // The delete's question speaks of what the user sees: videos under their titles, no thumbnails.
        const ListedEntries shown(listed ? *listed : std::vector<std::string_view>());
        operation.shownEntries = listed && request.wFunc == platform::FO_DELETE ? &shown : nullptr;
        report.shellResult = platform::SHFileOperationA(&operation, request.capacity, ui, &records);
        report.anyAborted = operation.fAnyOperationsAborted;
        if (!listed) {
            return report;
        }
        report.entries = MatchRecords(request.wFunc, *listed, records);
    }
    // A delete names files in the folder on show; renaming them would touch what the user kept.
    if (request.wFunc == platform::FO_DELETE || request.target == nullptr) {
        return report;
    }
    if (request.wFunc == platform::FO_COPY) {
        RemoveThumbnailsOfVideosNotCopied(report.entries);
    }
    if (IsOnPspDrive(request.target) == 1) {
        RenameCopiesIntoPsp(report.entries);
    } else {
        RenameCopiesOutOfPsp(report.entries);
    }
    return report;
}
