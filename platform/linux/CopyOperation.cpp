#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/linux/FileIo.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/Operations.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/TargetFileSystem.h"
#include "platform/linux/TemporaryFiles.h"
#include "platform/linux/TreeCopier.h"
#include "platform/linux/VolumeOfPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::host {

namespace {

bool EndsWithSeparator(std::string_view location) {
    bool last = false;
    for (size_t pos = 0; pos < location.size(); ++pos) {
        last = location[pos] == '\\';
        if (IsLeadByte(static_cast<unsigned char>(location[pos]))) {
            ++pos;
        }
    }
    return last;
}

// The location of a name written into the target folder; empty when it cannot be one.
std::string WrittenLocation(std::string_view target, const std::string& name) {
    auto ansi = HostNameToAnsi(name);
    if (!ansi) {
        return {};
    }
    std::string location(target);
    if (!EndsWithSeparator(location)) {
        location += '\\';
    }
    location += *ansi;
    return location.size() <= kMaxPathBytes ? location : std::string();
}

// The target folder on the host, or why a copy cannot go there.
std::optional<std::string> TargetFolder(std::string_view target, std::string_view* problem) {
    auto resolved = target.empty() ? std::nullopt : ResolveLocation(target);
    struct stat info {};
    if (!resolved || !resolved->exists || stat(resolved->path.c_str(), &info) != 0) {
        *problem = texts::kTargetMissing;
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) {
        *problem = texts::kTargetNotFolder;
        return std::nullopt;
    }
    return resolved->path;
}

// Puts what was written on the medium before the copy is reported done, so that a stick pulled out
// afterwards holds every file.
void FlushTarget(OperationContext& context, const std::string& folder, std::string_view targetName,
                 EntryResult& result) {
    for (;;) {
        UniqueFd fd(FileIo().Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
        int error = !fd ? errno : FileIo().SyncFileSystem(fd.Get()) == 0 ? 0 : errno;
        if (error == 0 ||
            !context.RetryAfter(texts::FlushError(targetName, texts::ReasonOf(error)), result)) {
            return;
        }
    }
}

// Whether what the plans write fits the free space of the target; when it does not, the user is told
// once, with both sizes, and every entry not refused yet fails with that message, before anything is
// written. A full FAT stick tells a writer no more than EPERM (fusefat), or ENOSPC half way through.
bool FitsTarget(OperationContext& context, const std::string& folder, std::string_view targetName,
                const std::vector<PlannedEntry>& plans, std::vector<EntryResult>& results) {
    uint64_t needed = 0;
    for (const PlannedEntry& plan : plans) {
        needed += plan.refused ? 0 : plan.space;
    }
    const std::optional<uint64_t> free = FreeBytesOf(folder);
    if (!free || needed <= *free) {
        return true;
    }
    const std::string message = texts::CopyIntoError(targetName, texts::NotEnoughSpace(needed, *free));
    EntryResult shown;
    context.Refuse(message, shown);
    for (size_t i = 0; i < plans.size(); ++i) {
        if (!plans[i].refused) {
            results[i].Note(EntryOutcome::Failed, message);
        }
    }
    return false;
}

} // namespace

void RunCopy(OperationContext& context, const std::vector<std::string_view>& entries, std::string_view target,
             std::vector<FileOperationRecord>& records) {
    std::vector<EntryResult> results(entries.size());
    const std::string targetName = texts::NameOfLocation(target);
    std::string_view problem;
    std::optional<std::string> folder = TargetFolder(target, &problem);
    if (!folder) {
        EntryResult refused;
        context.Refuse(texts::CopyIntoError(targetName, problem), refused);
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
