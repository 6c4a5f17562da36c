// FO_MOVE: within one file system a rename that never replaces anything; across file systems a copy,
// put on the medium, and then the deletion of what was copied. A source goes only once its copy is
// complete and synced, so a move stopped anywhere leaves every file in one place or in both.
#include "platform/linux/ConfirmedItem.h"
#include "platform/linux/CopyTarget.h"
#include "platform/linux/DeleteGuard.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/MoveNoReplace.h"
#include "platform/linux/MovedSources.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/Operations.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/TargetFileSystem.h"
#include "platform/linux/TemporaryFiles.h"
#include "platform/linux/TreeCopier.h"
#include "platform/linux/VolumeOfPath.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform::host {

namespace {

// Items held open from the check to their removal (see ConfirmedItem), as a delete holds them.
constexpr size_t kHeldItems = 256;

struct MoveSource {
    std::string hostPath;
    std::string name; ///< its stored name (UTF-8)
    struct stat info {};
};

// The entry on the host, or nullopt after showing why it cannot be moved into the target.
std::optional<MoveSource> CheckSource(OperationContext& context, const DeleteGuard& guard,
                                      std::string_view location, const std::string& realTarget,
                                      EntryResult& result) {
    const std::string shown = texts::NameOfLocation(location);
    const auto resolved = ResolveLocation(location);
    MoveSource source;
    if (!resolved) {
        context.Refuse(texts::MoveError(shown, texts::kNotFileSystemItem), result);
        return std::nullopt;
    }
    if (resolved->givenName.empty()) {
        context.Refuse(texts::MoveError(shown, texts::kWholeDriveMove), result);
        return std::nullopt;
    }
    if (!resolved->exists || lstat(resolved->path.c_str(), &source.info) != 0) {
        context.Refuse(texts::MoveError(shown, texts::ReasonOf(resolved->exists ? errno : ENOENT)), result);
        return std::nullopt;
    }
    source.hostPath = resolved->path;
    source.name = source.hostPath.substr(source.hostPath.rfind('/') + 1);
    // A move deletes its source: what a delete must never touch cannot be moved either.
    std::string_view problem = guard.Problem(source.hostPath);
    const std::string canonical = DeleteGuard::Canonical(source.hostPath);
    if (problem.empty() && S_ISDIR(source.info.st_mode) && IsSameOrBelow(realTarget, canonical)) {
        problem = texts::kMoveIntoItself;
    }
    if (problem.empty() && RealPath(resolved->folder) == realTarget) {
        problem = texts::kAlreadyInTarget;
    }
    if (!problem.empty()) {
        context.Refuse(texts::MoveError(source.name, problem), result);
        return std::nullopt;
    }
    return source;
}

// Within one file system: the entry renamed into the target under a free name. EXDEV (a bind mount
// of the same device) leaves it to the copy.
std::optional<std::string> RenameInto(OperationContext& context, FileCopier& placer, const MoveSource& source,
                                      const std::string& folder, DestinationNames& names, bool* crossDevice,
                                      EntryResult& result) {
    for (;;) {
        int error = 0;
        auto given = placer.Place(
            source.name, S_ISDIR(source.info.st_mode), names,
            [&](const std::string& chosen) {
                return MoveNoReplace(source.hostPath, JoinHostPath(folder, chosen));
            },
            &error);
        if (given || error == EXDEV) {
            *crossDevice = !given;
            return given;
        }
        if (!context.RetryAfter(texts::MoveError(source.name, texts::ReasonOf(error)), result)) {
            return std::nullopt;
        }
    }
}

struct CopiedEntry {
    size_t index = 0;
    ConfirmedItem item; ///< the source as it was planned, reached again before it is deleted
    std::string scanPath;
};

} // namespace

void RunMove(OperationContext& context, const std::vector<std::string_view>& entries, std::string_view target,
             std::vector<FileOperationRecord>& records) {
    std::vector<EntryResult> results(entries.size());
    const std::string targetName = texts::NameOfLocation(target);
    std::string_view problem;
    const std::optional<std::string> folder = TargetFolder(target, &problem);
    struct stat folderInfo {};
    if (!folder || stat(folder->c_str(), &folderInfo) != 0) {
        EntryResult refused;
        context.Refuse(context.IntoError(targetName, folder ? texts::kTargetMissing : problem), refused);
        results.assign(entries.size(), refused);
    } else {
        RemoveStaleTemporaryFiles(*folder);
        const std::string realTarget = RealPath(*folder);
        const DeleteGuard guard;
        const bool removable = IsOnRemovableVolume(*folder);
        FileCopier files(context, {context.Has(FOF_RENAMEONCOLLISION), removable});
        DestinationNames names(*folder, false);

        // Renames first: they are done at once, and need no room on the target.
        std::vector<size_t> toCopy;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (context.Cancelled()) {
                results[i].Note(EntryOutcome::Cancelled, {});
                continue;
            }
            const auto source = CheckSource(context, guard, entries[i], realTarget, results[i]);
            if (!source) {
                continue;
            }
            bool crossDevice = source->info.st_dev != folderInfo.st_dev;
            if (!crossDevice) {
                if (auto given =
                        RenameInto(context, files, *source, *folder, names, &crossDevice, results[i])) {
                    records[i].written = WrittenLocation(target, *given);
                }
            }
            if (crossDevice) {
                toCopy.push_back(i);
            }
        }

        // Then the copies, planned and checked against the free space before anything is written.
        const ScanTarget scanTarget{realTarget, FactsOfFolder(*folder, CurrentMounts())};
        std::vector<PlannedEntry> plans(entries.size());
        std::vector<CopiedEntry> copied;
        uint64_t total = 0;
        for (size_t i : toCopy) {
            if (context.Cancelled()) {
                break;
            }
            plans[i] = ScanEntry(context, entries[i], scanTarget, results[i]);
            if (plans[i].refused) {
                continue;
            }
            // What is deleted later must be what was copied now.
            auto item = ConfirmItem(plans[i].hostPath, copied.size() < kHeldItems);
            if (!item) {
                plans[i].refused = true;
                context.Refuse(texts::MoveError(plans[i].name, texts::ReasonOf(errno)), results[i]);
                continue;
            }
            copied.push_back({i, std::move(*item), plans[i].hostPath});
            total += plans[i].bytes;
        }
        const bool fits = context.Cancelled() || FitsTarget(context, *folder, targetName, plans, results);
        const bool begun = fits && !context.Cancelled() && !copied.empty();
        CopiedSources sources;
        TreeCopier tree(context, files);
        tree.RecordInto(&sources);
        if (begun) {
            context.Ui().BeginProgress(FO_MOVE, total);
        }
        for (const CopiedEntry& entry : copied) {
            EntryResult& result = results[entry.index];
            if (!fits || context.Cancelled()) {
                result.Note(EntryOutcome::Cancelled, {});
            } else if (auto given = tree.CopyEntry(plans[entry.index], *folder, names, result)) {
                records[entry.index].written = WrittenLocation(target, *given);
            }
        }

        // Nothing is deleted before every copy is on the medium; a move within a stick is put there too.
        EntryResult flush;
        if (files.WroteAnything() && (removable || !copied.empty())) {
            FlushTarget(context, *folder, targetName, flush);
        }
        for (size_t i = 0; i < entries.size() && flush.outcome != EntryOutcome::Done; ++i) {
            if (!records[i].written.empty()) {
                results[i].Note(flush.outcome, flush.reason);
            }
        }
        MovedSourceRemover remover(context, guard, sources);
        for (const CopiedEntry& entry : copied) {
            EntryResult& result = results[entry.index];
            if (result.outcome != EntryOutcome::Done) {
                continue; // not wholly copied, or not on the medium: the source stays whole
            }
            if (context.Cancelled()) {
                result.Note(EntryOutcome::Cancelled, {});
            } else {
                remover.Remove(entry.item, entry.scanPath, result);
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
