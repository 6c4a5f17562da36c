#pragma once

#include "browser/FolderListing.h"
#include "transfer/RenameJournal.h"

#include <optional>
#include <string>

// The start folder found and listed on a thread of its own, begun first thing in main, while Qt starts
// and the window is made: on a machine of two cores or more the window then opens with the listing
// ready instead of making it only once it is built. Nothing of Qt is touched on that thread.

/// What the start of the program finds ahead: the title names an earlier run left behind put back
/// (before anything is listed), the start folder, and its listing (nullopt when it could not be made).
struct StartFound {
    JournalReplay replay;
    std::string startPath;
    std::optional<FolderListing> listing;
};

/// Begins finding and listing the start folder.
void BeginStartAhead();

/// What was found, once it is done; nullopt when nothing was begun, it was taken already, or it
/// failed, and the window then does it all itself.
std::optional<StartFound> TakeStartAhead();
