#pragma once

#include "platform/linux/FileAccessWatch.h"
#include "transfer/TitleRenames.h"

#include <chrono>
#include <memory>

// Title names given to PSP videos around a drag may be kept for a while after the drop, until the
// receiving program has read the files. Anything that touches or shows files puts them back first, so
// that nothing this program does ever meets a video under its title, and a video dropped onto the
// stick meanwhile can never take a held video's number.

/// A watch on the files now under their titles. Made as soon as they are renamed, so that a receiver
/// that starts reading during the drop is seen too.
std::unique_ptr<platform::host::FileAccessWatch> WatchTitleFiles(const TitleRenames& renames);

/// Keeps the title names of a drop that another program took until that program has read the files
/// (see HoldDecision); `watch` null watches from now on. Names held before go back first.
void HoldRenames(TitleRenames renames, std::unique_ptr<platform::host::FileAccessWatch> watch,
                 std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

/// Puts back every held rename now; does nothing when none is held.
void RestoreHeldRenames();

/// Whether title names are held.
bool HasHeldRenames();

/// Looks at what the receiver has done with the files and puts the names back once the hold is over.
/// Returns whether names are still held.
bool CheckHeldRenames(std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now());

/// Puts back every title name out, held or around a drag still going on: the program is ending.
void RestoreAllRenames();
