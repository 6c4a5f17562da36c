#include "platform/linux/FileIo.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/Operations.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/TreeRemover.h"
#include "platform/linux/VolumeOfPath.h"
#include "platform/shell/TrashInfo.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::host {

namespace {

struct DeleteTarget {
    size_t index = 0;
    std::string hostPath;
    std::string name;       ///< as shown (UTF-8)
    bool permanent = false; ///< no trash for it: deleted for good
    std::string trashInfo;  ///< for an item already in the trash, its record there
};

// The entry on the host, or nullopt after showing why it cannot be deleted.
std::optional<DeleteTarget> Check(OperationContext& context, const DeleteGuard& guard,
                                  const std::vector<std::string>& trashFolders, std::string_view location,
                                  EntryResult& result) {
    DeleteTarget target;
    target.name = texts::NameOfLocation(location);
    auto resolved = ResolveLocation(location);
    std::string_view problem;
    std::string reason;
    struct stat info {};
    if (!resolved) {
        problem = texts::kNotFileSystemItem;
    } else if (resolved->givenName.empty()) {
        problem = texts::kDriveRoot;
    } else if (!resolved->exists || lstat(resolved->path.c_str(), &info) != 0) {
        reason = texts::ReasonOf(resolved->exists ? errno : ENOENT);
        problem = reason;
    } else {
        problem = guard.Problem(resolved->path);
    }
    if (!problem.empty()) {
        context.Refuse(texts::DeleteError(target.name, problem), result);
        return std::nullopt;
    }
    target.hostPath = resolved->path;
    target.name = target.hostPath.substr(target.hostPath.rfind('/') + 1);
    // A removable drive has no recycle bin, as on Windows: what is deleted there is gone, and the space
    // on the stick is really freed.
    target.permanent = !context.Has(FOF_ALLOWUNDO) || IsOnRemovableVolume(target.hostPath);
    // What the Recycle Bin shows is deleted for good, under the name it shows, and its record goes
    // with it: trashed again, it would be filed under its trash name and its origin lost.
    if (std::optional<shell::TrashedItem> trashed = shell::FindTrashedItem(target.hostPath, trashFolders)) {
        target.permanent = true;
        target.name = std::move(trashed->originalName);
        target.trashInfo = std::move(trashed->infoPath);
    }
    return target;
}

void MoveToTrash(OperationContext& context, TreeRemover& remover, const DeleteTarget& target,
                 EntryResult& result) {
    for (;;) {
        int error = 0;
        switch (FileIo().Trash(target.hostPath, &error)) {
        case TrashResult::Done:
            context.Advance(target.name, 1);
            return;
        case TrashResult::NotSupported:
            // Never a silent delete for good: the user is asked, or told.
            if (!context.Has(FOF_WANTNUKEWARNING)) {
                context.Refuse(texts::DeleteError(target.name, texts::kCannotTrash), result);
            } else if (context.Ui().Ask(Question::ConfirmNuke, texts::ConfirmNuke(target.name))) {
                if (remover.Remove(target.hostPath, false, result)) {
                    context.Advance(target.name, 1);
                }
            } else {
                context.NoteDeclined();
                result.Note(EntryOutcome::Declined, {});
            }
            return;
        case TrashResult::Failed:
            break;
        }
        if (!context.RetryAfter(texts::DeleteError(target.name, texts::ReasonOf(error)), result)) {
            return;
        }
    }
}

} // namespace

void RunDelete(OperationContext& context, const std::vector<std::string_view>& entries,
               std::vector<FileOperationRecord>& records) {
    std::vector<EntryResult> results(entries.size());
    DeleteGuard guard;
    const std::vector<std::string> trashFolders = shell::TrashFolders();
    std::vector<DeleteTarget> targets;
    bool permanent = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (context.Cancelled()) {
            results[i].Note(EntryOutcome::Cancelled, {});
        } else if (auto target = Check(context, guard, trashFolders, entries[i], results[i])) {
            target->index = i;
            permanent = permanent || target->permanent;
            targets.push_back(std::move(*target));
        }
    }
    if (!targets.empty() && !context.Cancelled()) {
        const std::string question = texts::ConfirmDelete(permanent, targets.size(), targets.front().name);
        if (!context.Ui().Ask(Question::ConfirmDelete, question)) {
            context.NoteDeclined();
            for (const DeleteTarget& target : targets) {
                results[target.index].Note(EntryOutcome::Declined, {});
            }
        } else {
            uint64_t total = 0;
            for (const DeleteTarget& target : targets) {
                total += target.permanent ? TreeRemover::CountItems(target.hostPath) : 1;
            }
            TreeRemover remover(context, guard);
            context.Ui().BeginProgress(FO_DELETE, total);
            for (const DeleteTarget& target : targets) {
                EntryResult& result = results[target.index];
                if (context.Cancelled()) {
                    result.Note(EntryOutcome::Cancelled, {});
                } else if (target.permanent) {
                    if (remover.Remove(target.hostPath, true, result) && !target.trashInfo.empty()) {
                        unlink(target.trashInfo.c_str());
                    }
                } else {
                    MoveToTrash(context, remover, target, result);
                }
            }
            context.Ui().EndProgress();
        }
    } else {
        for (const DeleteTarget& target : targets) {
            results[target.index].Note(EntryOutcome::Cancelled, {});
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        records[i].outcome = results[i].outcome;
        records[i].reason = results[i].reason;
    }
}

} // namespace platform::host
