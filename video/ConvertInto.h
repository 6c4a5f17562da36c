#pragma once

#include "platform/FileOperation.h"

#include <string>
#include <string_view>
#include <vector>

// Videos converted onto a memory stick as a copy puts them there: each under the console's next free
// name in the folder the console reads converted videos from, with its thumbnail, through the copy's
// progress, error dialogs and キャンセル.
namespace video {

struct ConvertIntoReport {
    std::vector<std::string> written; ///< the location of each video converted, in order
    std::string folder;               ///< the folder they went to (a location string)
    bool cancelled = false;
    bool anyFailed = false;
};

/// Converts each of `sources` (location strings) for `target` (the folder the copy goes to; on a PSP
/// stick the converted videos go to its H.264 folder, made when missing). Progress counts microseconds
/// of the video being converted. A failure is reported with Skip and Cancel. A cancel leaves nothing of
/// the video under way, nor the folder when it was made for it and holds nothing.
ConvertIntoReport ConvertVideosInto(const std::vector<std::string>& sources, std::string_view target,
                                    platform::IFileOperationUi& ui);

} // namespace video
