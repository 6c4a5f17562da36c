#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// Sets the title the console and the browser show for a video: the Japanese title entry of the movie
// box's metadata box, made when the video has none. The media data never changes. A kill or a power
// cut at any moment leaves the old video or the new one, never a broken one:
// - where the metadata box has room (free space beside it in the movie box), the new box is written
//   into that free space while still hidden, and one 8-byte header write swaps it in;
// - otherwise the movie box is rebuilt (with room for later edits) into a temporary file in the same
//   folder, the rest copied byte for byte, chunk offsets moved when the movie box lies before the
//   media data, and the temporary file is renamed over the video.
namespace video {

enum class TitleWrite {
    kInPlace,   ///< written into the room beside the old box
    kRewritten, ///< the file was rebuilt and swapped in
};

struct TitleWriteOptions {
    /// The file is new and seen by no one yet (a conversion's temporary output): a movie box at the end
    /// is then rebuilt where it lies rather than through a copy of the whole file.
    bool freshFile = false;
    /// Called before every write to the file system, with its count from 0; tests end the process
    /// there to check what a kill leaves.
    std::function<void(int)> beforeWrite;
};

/// Sets the title of the video at a host path. nullopt, with the reason in `error` (a short English
/// text) and the file as it was, when it cannot: no MP4 file, a title that is empty, too long or holds
/// control characters, a movie box that cannot be read, or a failed write.
std::optional<TitleWrite> SetVideoTitle(const std::string& hostPath, std::u16string_view title,
                                        std::string* error = nullptr, const TitleWriteOptions& options = {});

} // namespace video
