/*
 * Keeps at most one set of title renames in force after a drop, in one state for the whole
 * program. HoldRenames starts a hold, CheckHeldRenames passes the watch's events to the
 * HoldDecision, and RestoreHeldRenames ends it. Names that do not go back are sorted by whether
 * their folder is still there, into stranded or waiting, and MountsChanged takes up the waiting
 * ones later. Changes to these lists raise the version, so that a display can tell when to
 * refresh.
 */
#include "transfer/HeldRenames.h"

#include "platform/PathMap.h"
#include "transfer/HoldDecision.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

using platform::host::FileAccessWatch;

// "/media/a.mp4" gives "/media"; "/a.mp4", or a path without a slash, gives "/".
std::string FolderOf(const std::string& hostPath) {
    const size_t slash = hostPath.rfind('/');
    return slash == 0 || slash == std::string::npos ? std::string("/") : hostPath.substr(0, slash);
}

bool FolderThere(const std::string& folder) {
    struct stat info {};
    return stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// lstat does not follow links, so a symbolic link counts as present even when its target is gone.
bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

struct Hold {
    Hold(TitleRenames held, std::unique_ptr<FileAccessWatch> watching,
         std::chrono::steady_clock::time_point now)
        : renames(std::move(held)), watch(std::move(watching)), decision(renames.Entries().size(), now),
          folder(FolderOf(renames.Entries().front().titlePath)),
          where(platform::FromHostPath(folder).value_or(std::string())) {}

    // The order of the members matters: the decision and the folder are initialised from renames,
    // and where from the folder. The folder comes from the first entry, so there must be at least
    // one.
    TitleRenames renames;
    std::unique_ptr<FileAccessWatch> watch;
    HoldDecision decision;
    std::string folder; ///< on the host, where the files under their titles are
    std::string where;  ///< the same as a location string, while a drive letter still names it
};

struct State {
    std::unique_ptr<Hold> hold;
    HeldNamesState names;
};

State& Current() {
    static State state;
    return state;
}

} // namespace

std::unique_ptr<FileAccessWatch> WatchTitleFiles(const TitleRenames& renames) {
    std::vector<std::string> paths;
    for (const JournalEntry& entry : renames.Entries()) {
        paths.push_back(entry.titlePath);
    }
    return std::make_unique<FileAccessWatch>(paths);
}

void HoldRenames(TitleRenames renames, std::unique_ptr<FileAccessWatch> watch,
                 std::chrono::steady_clock::time_point now) {
    RestoreHeldRenames();
    if (renames.Empty() || renames.Entries().empty()) {
        return;
    }
    if (!watch) {
        watch = WatchTitleFiles(renames);
    }
    State& state = Current();
    state.hold = std::make_unique<Hold>(std::move(renames), std::move(watch), now);
    state.names.held = state.hold->renames.Entries();
    state.names.heldWhere = state.hold->where;
    // The waiting names are kept, since they still have to go back when their stick returns.
    state.names.stranded.clear();
    state.names.putBack.clear();
    ++state.names.version;
}

void RestoreHeldRenames() {
    State& state = Current();
    // The watch goes first, so that the renames back are not seen as the receiver's doing.
    std::unique_ptr<Hold> hold = std::move(state.hold);
    if (!hold) {
        return;
    }
    hold->watch.reset();
    // Returns the entries that could not be put back.
    const std::vector<JournalEntry> left = hold->renames.Restore();
    state.names.held.clear();
    state.names.heldWhere.clear();
    for (const JournalEntry& entry : left) {
        LeftRename name{entry, hold->where};
        (FolderThere(FolderOf(entry.titlePath)) ? state.names.stranded : state.names.waiting)
            .push_back(std::move(name));
    }
    ++state.names.version;
}

bool RestoreHeldRenamesAt(std::string_view location) {
    const Hold* hold = Current().hold.get();
    if (hold == nullptr) {
        return false;
    }
    std::optional<std::string> folder = platform::ToHostPath(location);
    // The stored folder has no slash at its end, so "/media/stick/" must become "/media/stick" to
    // match; the root "/" stays as it is.
    while (folder && folder->size() > 1 && folder->back() == '/') {
        folder->pop_back();
    }
    if (!folder || *folder != hold->folder) {
        return false;
    }
    RestoreHeldRenames();
    return true;
}

bool HasHeldRenames() {
    return Current().hold != nullptr;
}

bool CheckHeldRenames(std::chrono::steady_clock::time_point now) {
    Hold* hold = Current().hold.get();
    if (hold == nullptr) {
        return false;
    }
    // All pending events are taken in before the decision is asked, so a file opened just now
    // still counts.
    for (const FileAccessWatch::Event& event : hold->watch->ReadEvents()) {
        switch (event.change) {
        case FileAccessWatch::Change::Opened:
            hold->decision.Opened(event.file, now);
            break;
        case FileAccessWatch::Change::Closed:
            hold->decision.Closed(event.file, now);
            break;
        case FileAccessWatch::Change::Gone:
            hold->decision.Gone(event.file, now);
            break;
        case FileAccessWatch::Change::Lost:
            hold->decision.Lost(now);
            break;
        }
    }
    if (!hold->decision.IsOver(now)) {
        return true;
    }
    RestoreHeldRenames();
    return false;
}

void MountsChanged() {
    State& state = Current();
    // Comes before the waiting names are looked at, because ending this hold can add to them.
    if (state.hold && !FolderThere(state.hold->folder)) {
        RestoreHeldRenames();
    }
    std::vector<LeftRename>& waiting = state.names.waiting;
    // Also true for an empty list, so the journals are not replayed when nothing waits.
    if (std::none_of(waiting.begin(), waiting.end(),
                     [](const LeftRename& name) { return FolderThere(FolderOf(name.entry.titlePath)); })) {
        return;
    }
    // The journal that recorded them is replayed as a start would replay it; the files then tell what
    // it did.
    ReplayRenameJournals();
    std::vector<LeftRename> still;
    for (LeftRename& name : waiting) {
        if (!FolderThere(FolderOf(name.entry.titlePath))) {
            still.push_back(std::move(name));
        } else if (Exists(name.entry.titlePath)) {
            // The title is checked before the own name: when both files exist, the rename was not
            // undone and the name counts as stranded.
            state.names.stranded.push_back(std::move(name));
        } else if (Exists(name.entry.hostPath)) {
            state.names.putBack.push_back(std::move(name));
        }
        // Neither name is there: the file was deleted or moved elsewhere, nothing is left to put back.
    }
    waiting = std::move(still);
    ++state.names.version;
}

void RestoreAllRenames() {
    // Kept until both restores are done, so no worker can start new renames in between. The mutex
    // is not recursive: a thread that already holds this lock must not call here.
    const std::unique_lock<std::mutex> lock = LockTitleRenames();
    RestoreHeldRenames();
    TitleRenames::RestoreAll();
}

std::unique_lock<std::mutex> LockTitleRenames() {
    static std::mutex renaming;
    // The caller owns the lock through the returned object; dropping the result would unlock at
    // once.
    return std::unique_lock<std::mutex>(renaming);
}

// The reference is to the live state, so what it shows changes with later calls; compare the
// version to notice.
const HeldNamesState& HeldNames() {
    return Current().names;
}
