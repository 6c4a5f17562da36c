#pragma once

#include <string>
#include <string_view>
#include <vector>

// Before videos are copied onto a memory stick: which of them the console will not play where they are
// going, and why, so that the user can have them converted instead. Other files are not looked at.
namespace video {

struct VideoToConvert {
    std::string source;               ///< its location string
    std::string name;                 ///< its name as the user sees it (UTF-8)
    std::vector<std::string> reasons; ///< Japanese, UTF-8
};

/// True for a name whose extension is one of a video container's.
bool HasVideoExtension(std::string_view name);

/// The files among `sources` (location strings) with a video's extension that the console will not play
/// once copied into `target`, in list order. Only what a copy puts on a PSP stick is judged: elsewhere
/// the answer is empty. Inside the console's video folder (MP_ROOT) a video is judged under the name
/// the copy gives it there; elsewhere on the stick only by what it holds, as a folder outside MP_ROOT
/// is where videos are kept rather than watched. A file whose facts cannot be read, or that holds no
/// picture, is left to the copy.
std::vector<VideoToConvert> VideosTheConsoleWillNotPlay(const std::vector<std::string>& sources,
                                                        std::string_view target);

/// The entries of a path list without `removed` and without the thumbnails (same folder and stem,
/// ".THM") that would have gone along with them; a converted video gets a thumbnail of its own.
std::vector<std::string> EntriesWithout(const std::vector<std::string>& entries,
                                        const std::vector<std::string>& removed);

} // namespace video
