// The shell's file operation on Linux: copy, move and delete of a path list.
#include "platform/FileOperation.h"
#include "platform/PathList.h"
#include "platform/linux/OperationContext.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/Operations.h"

namespace platform {
namespace {

// Keeps no state between runs: what a run needs lives in its OperationContext and in the records.
class HostFileOperations final : public IFileOperationService {
public:
    int Run(SHFILEOPSTRUCTA& operation, size_t fromCapacity, IFileOperationUi& ui,
            std::vector<FileOperationRecord>* records) override {
        // Set before the early returns, so the caller never reads a stale flag after a refused or
        // empty list.
        operation.fAnyOperationsAborted = false;
        std::vector<FileOperationRecord> own;
        // The caller's vector is filled directly and loses its earlier contents; without one, a
        // local vector stands in, because the result is worked out from the records.
        std::vector<FileOperationRecord>& out = records != nullptr ? *records : own;
        out.clear();
        // A list not ended within its buffer is refused whole: a guess at its end could name other files.
        auto entries =
            operation.pFrom != nullptr ? SplitPathList(operation.pFrom, fromCapacity) : std::nullopt;
        if (!entries) {
            ui.ReportError(std::string(host::texts::kMalformedList), false);
            return 1;
        }
        // One record per entry, in list order. Each starts as Cancelled, so an entry whose outcome
        // is not set during the run counts as not done.
        for (std::string_view entry : *entries) {
            out.push_back({std::string(entry), {}, EntryOutcome::Cancelled, {}});
        }
        if (entries->empty()) {
            return 0;
        }
        host::OperationContext context(ui, operation.fFlags, operation.wFunc);
        if (operation.wFunc == FO_COPY) {
            // A null pTo is passed on as an empty string.
            host::RunCopy(context, *entries, operation.pTo != nullptr ? operation.pTo : "", out);
        } else if (operation.wFunc == FO_MOVE) {
            host::RunMove(context, *entries, operation.pTo != nullptr ? operation.pTo : "", out);
        } else if (operation.wFunc == FO_DELETE) {
            host::RunDelete(context, *entries, operation.shownEntries, out);
        } else {
            // An unknown function is refused once, and that one reason is copied into every
            // record.
            host::EntryResult refused;
            context.Refuse(std::string(host::texts::kUnsupported), refused);
            for (auto& record : out) {
                record.outcome = EntryOutcome::Failed;
                record.reason = refused.reason;
            }
        }
        operation.fAnyOperationsAborted = context.Aborted();
        // One entry that is not Done makes the whole run return 1: Done, Failed, Done gives 1, and
        // the records tell which entry it was.
        for (const auto& record : out) {
            if (record.outcome != EntryOutcome::Done) {
                return 1;
            }
        }
        return 0;
    }
};

} // namespace

template <> IFileOperationService& ServiceDefault<IFileOperationService>::Instance() {
    static HostFileOperations service;
    return service;
}

// `operation` is dereferenced unchecked and must not be null; `fromCapacity` bounds the search for
// the end of its pFrom list.
int SHFileOperationA(SHFILEOPSTRUCTA* operation, size_t fromCapacity, IFileOperationUi& ui,
                     std::vector<FileOperationRecord>* records) {
    return FileOperations().Run(*operation, fromCapacity, ui, records);
}

} // namespace platform
