#pragma once

#include "platform/FileOperation.h"
#include "transfer/ShellOperation.h"

#include <vector>

// A video copied into the console's video folders without its thumbnail shows as a blank picture on the
// console; the copy makes the picture for it.
namespace video {

/// For each file the copy or move put into MP_ROOT of a PSP stick with a ".MP4" name and no ".THM" of its
/// stem beside it, makes the thumbnail. Progress counts the thumbnails; a thumbnail that cannot be made
/// is reported (the video stays where it is); a cancel leaves the rest without.
void MakeMissingThumbnails(const std::vector<TransferredEntry>& entries, platform::IFileOperationUi& ui);

} // namespace video
