#include "transfer/ShellOperation.h"

#include "platform/PathList.h"
#include "psp/DriveDetection.h"
#include "transfer/ShownEntries.h"
#include "transfer/VideoRenamePasses.h"

#include <string_view>

namespace {

// The shell records each entry in list order; an entry it left unreported counts as failed, so that
// nothing is renamed or announced for a file nobody wrote.
std::vector<TransferredEntry> MatchRecords(const std::vector<std::string_view>& listed,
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
        if (entry.record.outcome == platform::EntryOutcome::Done) {
            entry.result = entry.record.written;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

} // namespace

FileOperationReport RunShellOperation(const FileOperationRequest& request, platform::IFileOperationUi& ui) {
    platform::SHFILEOPSTRUCTA operation;
    operation.hwnd = request.owner;
    operation.wFunc = request.wFunc;
    operation.pFrom = request.pathList;
    operation.pTo = request.target;
    operation.fFlags = request.flags | platform::FOF_RENAMEONCOLLISION | platform::FOF_WANTNUKEWARNING;
    std::vector<platform::FileOperationRecord> records;
    const auto listed = request.pathList != nullptr
                            ? platform::SplitPathList(request.pathList, request.capacity)
                            : std::nullopt;
    // The delete's question speaks of what the user sees: videos under their titles, no thumbnails.
    const ListedEntries shown(listed ? *listed : std::vector<std::string_view>());
    operation.shownEntries = listed && request.wFunc == platform::FO_DELETE ? &shown : nullptr;

    FileOperationReport report;
    report.shellResult = platform::SHFileOperationA(&operation, request.capacity, ui, &records);
    report.anyAborted = operation.fAnyOperationsAborted;
    if (!listed) {
        return report;
    }
    report.entries = MatchRecords(*listed, records);
    // A delete names files in the folder on show; renaming them would touch what the user kept.
    if (request.wFunc != platform::FO_COPY || request.target == nullptr) {
        return report;
    }
    RemoveThumbnailsOfVideosNotCopied(report.entries);
    if (IsOnPspDrive(request.target) == 1) {
        RenameCopiesIntoPsp(report.entries);
    } else {
        RenameCopiesOutOfPsp(report.entries);
    }
    return report;
}
