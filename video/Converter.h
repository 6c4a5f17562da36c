#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Converts a video into what the console lists and plays on the most system software versions: H.264
// Main profile in a frame of at most 76,800 pixels (aspect kept, padded), at most 30 frames a second,
// AAC-LC 48 kHz stereo, in the console's MP4 variant with its title entry. FFmpeg's libraries do the
// work (libx264, its AAC encoder, the psp muxer); the conversion runs on a thread of its own and the
// encoder uses every core.
namespace video {

struct ConvertProgress {
    int64_t doneMicroseconds = 0;  ///< how far into the source the conversion is
    int64_t totalMicroseconds = 0; ///< the source's duration; 0 when unknown
};

struct ConvertRequest {
    std::string source; ///< host path of the video to convert
    /// Host path of the converted video. It is written under a temporary name in the same folder and
    /// renamed to this name at the end, never over an existing file.
    std::string target;
    /// The title; empty: the source's own title metadata, else its file name without the extension.
    std::u16string title;
    /// Called on the conversion's thread now and then, and once at the end of the source.
    std::function<void(const ConvertProgress&)> progress;
    /// Asked on the conversion's thread between frames; true cancels.
    std::function<bool()> cancelled;
};

struct ConvertResult {
    bool ok = false;
    bool cancelled = false;
    std::string error; ///< a short English text when neither
};

/// A conversion running on its own thread from construction on. The destructor cancels it and waits.
class Conversion {
public:
    explicit Conversion(ConvertRequest request);
    ~Conversion();
    Conversion(const Conversion&) = delete;
    Conversion& operator=(const Conversion&) = delete;

    /// Asks the conversion to stop; it leaves nothing behind.
    void Cancel();
    /// Waits for the end and tells how it went (once).
    ConvertResult Wait();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

/// Starts a conversion and waits for it.
ConvertResult ConvertVideo(ConvertRequest request);

/// The frame a source of this size and sample aspect ratio is converted into (368×208 for wide
/// pictures, 320×240 otherwise), and the picture's own size inside it.
struct ConvertFrame {
    int width = 0;
    int height = 0;
    int pictureWidth = 0;
    int pictureHeight = 0;
};
ConvertFrame ConvertFrameFor(int width, int height, int sampleAspectNum, int sampleAspectDen);

/// The frame rate a source's rate is converted to: the same up to 30, else divided by the smallest
/// whole number that brings it to 30 or less (59.94 → 29.97, 50 → 25).
struct Rate {
    int num = 0;
    int den = 1;
};
Rate ConvertRateFor(Rate source);

/// Keeps FFmpeg's libraries from writing messages of their own on the error stream.
void QuietLibraryMessages();

} // namespace video
