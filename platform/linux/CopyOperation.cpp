/*
 * Runs a copy from a list of locations to one outcome per entry. The entries are scanned first, so
 * that the total and the space needed are known before any of them is copied; then they are copied
 * in order, and a removable target that was written to is flushed at the end. The results, plans
 * and records run parallel to the entries by index, so the caller must pass at least as many
 * records as entries.
 */
#include "platform/linux/CopyTarget.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/Operations.h"
#include "platform/linux/TargetFileSystem.h"
#include "platform/linux/TemporaryFiles.h"
#include "platform/linux/TreeCopier.h"
#include "platform/linux/VolumeOfPath.h"

namespace platform::host {

void RunCopy(OperationContext& context, const std::vector<std::string_view>& entries, std::string_view target,
             std::vector<FileOperationRecord>& records) {
    std::vector<EntryResult> results(entries.size());
    const std::string targetName = texts::NameOfLocation(target);
    std::string_view problem;
    std::optional<std::string> folder = TargetFolder(target, &problem);
    if (!folder) {
        EntryResult refused;
        context.Refuse(context.IntoError(targetName, problem), refused);
        // The refusal is raised once for the whole list, and its result is given to each entry.
        results.assign(entries.size(), refused);
    } else {
        RemoveStaleTemporaryFiles(*folder);
        const ScanTarget scanTarget{RealPath(*folder), FactsOfFolder(*folder, CurrentMounts())};
        std::vector<PlannedEntry> plans(entries.size());
        uint64_t total = 0;
        for (size_t i = 0; i < entries.size() && !context.Cancelled(); ++i) {
            plans[i] = ScanEntry(context, entries[i], scanTarget, results[i]);
            total += plans[i].refused ? 0 : plans[i].bytes;
        }
        const bool removable = IsOnRemovableVolume(*folder);
        FileCopier files(context, {context.Has(FOF_RENAMEONCOLLISION), removable});
        TreeCopier tree(context, files);
        DestinationNames names(*folder, false);
        // A cancelled scan skips the space check and counts as fitting, so that the loop below
        // still runs and notes the entries as Cancelled. When the check itself fails, the loop is
        // skipped, as FitsTarget has already noted the failure.
        const bool fits = context.Cancelled() || FitsTarget(context, *folder, targetName, plans, results);
        const bool begun = fits && !context.Cancelled();
        if (begun) {
            context.Ui().BeginProgress(FO_COPY, total);
        }
        for (size_t i = 0; i < entries.size() && fits; ++i) {
            if (context.Cancelled()) {
                results[i].Note(EntryOutcome::Cancelled, {});
            } else if (!plans[i].refused) {
                if (auto given = tree.CopyEntry(plans[i], *folder, names, results[i])) {
                    records[i].written = WrittenLocation(target, *given);
                }
            }
        }
        if (removable && files.WroteAnything()) {
            // The flush covers the target's whole file system, so a failure cannot be pinned on
            // one entry and is noted on all of them.
            EntryResult flush;
            FlushTarget(context, *folder, targetName, flush);
            for (size_t i = 0; i < entries.size() && flush.outcome != EntryOutcome::Done; ++i) {
                results[i].Note(flush.outcome, flush.reason);
            }
        }
        if (begun) {
            context.Ui().EndProgress();
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        records[i].outcome = results[i].outcome;
        records[i].reason = results[i].reason;
    }
}

} // namespace platform::host
