#pragma once

#include "platform/linux/FileAccessWatch.h"
#include "transfer/TitleRenames.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// Title names given to PSP videos around a drag may be kept for a while after the drop, until the
// receiving program has read the files. Anything that acts on the files of that folder, or lists it,
// puts them back first, so that nothing this program does ever meets a video under its title, and a
// video dropped onto the stick meanwhile can never take a held video's number. A stick taken out while
// names are held keeps them; they are put back as soon as it is there again.

/// A watch on the files now under their titles. Made as soon as they are renamed, so that a receiver
/// that starts reading during the drop is seen too.
std::unique_ptr<platform::host::FileAccessWatch> WatchTitleFiles(const TitleRenames& renames);

/// Keeps the title names of a drop that another program took until that program has read the files
/// (see HoldDecision); `watch` null watches from now on. Names held before go back first.
void HoldRenames(TitleRenames renames, std::unique_ptr<platform::host::FileAccessWatch> watch,
                 std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

/// Puts back every held rename now; does nothing when none is held.
void RestoreHeldRenames();

/// Puts back the held renames when `location` is the folder that holds them, as a listing of it would
/// show the titles; true when it did.
bool RestoreHeldRenamesAt(std::string_view location);

/// Whether title names are held.
bool HasHeldRenames();

/// Looks at what the receiver has done with the files and puts the names back once the hold is over.
/// Returns whether names are still held.
bool CheckHeldRenames(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

/// The mount table has changed: a hold on a stick that is gone ends at once (its names stay under
/// their titles, waiting for it), and names waiting for a stick that is there again are put back.
void MountsChanged();

/// Puts back every title name out, held or around a drag still going on: the program is ending. Waits
/// for renames being made on a worker (LockTitleRenames) first.
void RestoreAllRenames();

/// Held while title renames are made on a worker thread, so that RestoreAllRenames waits for them and
/// then finds them.
std::unique_lock<std::mutex> LockTitleRenames();

/// A title name that could not be put back, and the folder it is in as a location string (empty when
/// no drive letter names it).
struct LeftRename {
    JournalEntry entry;
    std::string where;
};

/// What has become of title names, for the status bar.
struct HeldNamesState {
    /// Under their titles while the receiver reads them, in their folder.
    std::vector<JournalEntry> held;
    std::string heldWhere;
    /// Under their titles on a stick that was taken out: put back when it is there again.
    std::vector<LeftRename> waiting;
    /// Left under their titles though their folder is there (a file has the own name again, or the
    /// file is no longer the one renamed): the journal keeps them for the next start, which tells why.
    std::vector<LeftRename> stranded;
    /// Put back since the last hold began, once their stick was there again.
    std::vector<LeftRename> putBack;
    /// Changes with every change of the above.
    uint64_t version = 0;
};

const HeldNamesState& HeldNames();
