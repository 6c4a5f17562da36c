#pragma once

#include "transfer/RenameJournal.h"

#include <vector>

/// The title renames this program has in force now, around a drag or held after a drop, as its own
/// journals record them: a journal holds only renames in force and stays locked while they are. A
/// journal left for the next start (its names could not all be put back) is no longer locked and does
/// not count. Those who show a folder leave these names as they were before the renames.
std::vector<JournalEntry> TitleRenamesInForce();
