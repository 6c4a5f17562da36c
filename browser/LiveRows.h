#pragma once

#include "browser/FolderChanges.h"
#include "browser/FolderListing.h"
#include "browser/ListItemData.h"
#include "transfer/RenameJournal.h"

#include <set>
#include <string>
#include <vector>

// A listing of the folder on show made again after it changed: what it takes over from the rows shown.

/// The texts of the videos shown whose names did not change: a new listing shows them again without
/// reading their titles. None after lost notices, when any video may have changed.
KnownVideoTexts ReusableVideoTexts(const std::vector<ListRow>& shown, const FolderChangeSet& changes);

/// The items of the folder on show that this program has in passing states of its own: the videos and
/// thumbnails it has given their titles around a drag or after a drop, under both names, by their
/// parsing names. `renames` are the renames in force, as host paths. A listing must not read the titles
/// of these: the program that took the drop is known to have read a file by its openings.
std::set<std::string> OwnRenamedItems(const std::vector<JournalEntry>& renames);

/// Shows the items in passing states of this program's own as `shown` does: a video under its title
/// keeps its row as it was, and its title name gets none; a copy being written under a temporary name
/// is shown as it was. `fresh` is a new listing of the folder shown, in list order, and stays so.
void KeepOwnPassingStates(std::vector<ListRow>& fresh, const std::vector<ListRow>& shown,
                          const std::set<std::string>& renamedItems, IMalloc* malloc);
