#include "platform/linux/ConfirmedItem.h"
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

// Items held open from the question to their removal (see ConfirmedItem); a delete of thousands of
// files must not run out of descriptors for it.
constexpr size_t kHeldItems = 256;

struct DeleteTarget {
    size_t index = 0;
    std::string hostPath;
    ConfirmedItem item;     ///< what the question is about
    std::string name;       ///< as shown (UTF-8)
    bool permanent = false; ///< deleted for good
    bool noTrash = false;   ///< for good although the trash was asked for: it has none to go to
    std::string trashInfo;  ///< for an item already in the trash, its record there
};

// The entry on the host, or nullopt after showing why it cannot be deleted.
std::optional<DeleteTarget> Check(OperationContext& context, const DeleteGuard& guard,
                                  const std::vector<std::string>& trashFolders, std::string_view location,
                                  bool hold, EntryResult& result) {
    DeleteTarget target;
    target.name = texts::NameOfLocation(location);
    auto resolved = ResolveLocation(location);
    std::string_view problem;
    std::string reason;
    std::optional<ConfirmedItem> item;
    if (!resolved) {
        problem = texts::kNotFileSystemItem;
    } else if (resolved->givenName.empty()) {
        problem = texts::kDriveRoot;
    } else if (!resolved->exists || !(item = ConfirmItem(resolved->path, hold))) {
        reason = texts::ReasonOf(resolved->exists ? errno : ENOENT);
        problem = reason;
    } else {
        problem = guard.Problem(item->path);
    }
    if (!problem.empty()) {
        context.Refuse(texts::DeleteError(target.name, problem), result);
        return std::nullopt;
    }
    target.hostPath = resolved->path;
    target.item = std::move(*item);
    target.name = target.hostPath.substr(target.hostPath.rfind('/') + 1);
    // A removable drive has no recycle bin, as on Windows: what is deleted there is gone, and the space
    // on the stick is really freed.
    target.noTrash = context.Has(FOF_ALLOWUNDO) && IsOnRemovableVolume(target.hostPath);
    // What the Recycle Bin shows is deleted for good, under the name it shows, and its record goes
    // with it: trashed again, it would be filed under its trash name and its origin lost.
    if (std::optional<shell::TrashedItem> trashed = shell::FindTrashedItem(target.hostPath, trashFolders)) {
        target.noTrash = context.Has(FOF_ALLOWUNDO);
        target.name = std::move(trashed->originalName);
        target.trashInfo = std::move(trashed->infoPath);
    }
    target.permanent = !context.Has(FOF_ALLOWUNDO) || target.noTrash;
    return target;
}

// The question speaks of what the list shows: a thumbnail hidden beside its video is not counted, and
// one item is named as the list names it.
std::string DeleteQuestion(const std::vector<DeleteTarget>& targets, const IShownEntries* shown) {
    std::vector<const DeleteTarget*> asked;
    bool permanent = false;
    for (const DeleteTarget& target : targets) {
        permanent = permanent || target.permanent;
        if (shown == nullptr || shown->IsShown(target.index)) {
            asked.push_back(&target);
        }
    }
    if (asked.empty()) {
        for (const DeleteTarget& target : targets) {
            asked.push_back(&target);
        }
    }
    std::string name;
    if (asked.size() == 1) {
        name = shown != nullptr ? shown->ShownName(asked.front()->index) : std::string();
        if (name.empty()) {
            name = asked.front()->name;
        }
    }
    return texts::ConfirmDelete(permanent, asked.size(), name);
}

// Nobody is there to agree to a delete for good that was not asked for.
void LeaveInPlace(OperationContext& context, const DeleteTarget& target, EntryResult& result) {
    context.NoteDeclined();
    result.Note(EntryOutcome::NotTrashed, texts::DeleteError(target.name, texts::kCannotTrash));
}

void MoveToTrash(OperationContext& context, TreeRemover& remover, const DeleteTarget& target,
                 EntryResult& result) {
    for (;;) {
        // The trash moves by path: it gets the path just checked, which holds no link above the item.
        // What it cannot promise is the moment between this check and its own move.
        bool gone = false;
        if (!remover.Reach(target.item, result, &gone)) {
            if (gone) {
                context.Advance(target.name, 1);
            }
            return;
        }
        int error = 0;
        switch (FileIo().Trash(target.item.path, &error)) {
        case TrashResult::Done:
            context.Advance(target.name, 1);
            return;
        case TrashResult::NotSupported:
            // Never a silent delete for good: the user is asked, or told.
            if (context.Has(FOF_NOCONFIRMATION)) {
                LeaveInPlace(context, target, result);
            } else if (!context.Has(FOF_WANTNUKEWARNING)) {
                context.Refuse(texts::DeleteError(target.name, texts::kCannotTrash), result);
            } else if (context.Ui().Ask(Question::ConfirmNuke, texts::ConfirmNuke(target.name))) {
                if (remover.Remove(target.item, false, result)) {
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

void RemoveTargets(OperationContext& context, const DeleteGuard& guard,
                   const std::vector<DeleteTarget>& targets, std::vector<EntryResult>& results) {
    uint64_t total = 0;
    for (const DeleteTarget& target : targets) {
        total += target.permanent ? TreeRemover::CountItems(target.item) : 1;
    }
    TreeRemover remover(context, guard);
    context.Ui().BeginProgress(FO_DELETE, total);
    for (const DeleteTarget& target : targets) {
        EntryResult& result = results[target.index];
        if (context.Cancelled()) {
            result.Note(EntryOutcome::Cancelled, {});
        } else if (target.noTrash && context.Has(FOF_NOCONFIRMATION)) {
            LeaveInPlace(context, target, result);
        } else if (target.permanent) {
            if (remover.Remove(target.item, true, result) && !target.trashInfo.empty()) {
                unlink(target.trashInfo.c_str());
            }
        } else {
            MoveToTrash(context, remover, target, result);
        }
    }
    context.Ui().EndProgress();
}

} // namespace

void RunDelete(OperationContext& context, const std::vector<std::string_view>& entries,
               const IShownEntries* shown, std::vector<FileOperationRecord>& records) {
    std::vector<EntryResult> results(entries.size());
    DeleteGuard guard;
    const std::vector<std::string> trashFolders = shell::TrashFolders();
    std::vector<DeleteTarget> targets;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (context.Cancelled()) {
            results[i].Note(EntryOutcome::Cancelled, {});
        } else if (auto target = Check(context, guard, trashFolders, entries[i], targets.size() < kHeldItems,
                                       results[i])) {
            target->index = i;
            targets.push_back(std::move(*target));
        }
    }
    if (targets.empty() || context.Cancelled()) {
        for (const DeleteTarget& target : targets) {
            results[target.index].Note(EntryOutcome::Cancelled, {});
        }
    } else if (!context.Has(FOF_NOCONFIRMATION) &&
               !context.Ui().Ask(Question::ConfirmDelete, DeleteQuestion(targets, shown))) {
        context.NoteDeclined();
        for (const DeleteTarget& target : targets) {
            results[target.index].Note(EntryOutcome::Declined, {});
        }
    } else {
        RemoveTargets(context, guard, targets, results);
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        records[i].outcome = results[i].outcome;
        records[i].reason = results[i].reason;
    }
}

} // namespace platform::host
