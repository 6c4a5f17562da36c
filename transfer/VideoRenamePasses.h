#pragma once

#include "transfer/ShellOperation.h"

#include <vector>

// After a copy or a move, the videos it wrote are renamed. Which entries are renamed is decided on the names
// as listed; what is renamed is the file the copy wrote for that entry (its `result`), and the thumbnail
// written for the .THM entry of the same stem follows its video. Nothing the copy did not write is
// touched, so a file that was already in the target keeps its name. A rename never replaces a file;
// one that fails leaves the copy under the name it has.

/// A thumbnail the copy wrote while no video of its folder and stem in the list was copied (it failed,
/// was skipped or cancelled) is removed again: beside the target's files it would stand for another
/// video, or for none. Its entry takes the video's outcome. A thumbnail listed without any video stays.
void RemoveThumbnailsOfVideosNotCopied(std::vector<TransferredEntry>& entries);

/// Onto a PSP drive: every copied ".mp4" whose copy bears no PSP name (also one renamed on collision)
/// takes the lowest free "M4V" number of its folder, in list order; so does one that kept its PSP name
/// while its own thumbnail had to take another (the number's thumbnail there is not its own).
void RenameCopiesIntoPsp(std::vector<TransferredEntry>& entries);

/// Off a PSP drive: every copied or moved PSP video from a PSP drive takes its stored title.
void RenameCopiesOutOfPsp(std::vector<TransferredEntry>& entries);
