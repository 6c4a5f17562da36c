#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Short video clips made by Debian's ffmpeg from its generated sources (lavfi), for the video tools'
// tests: a test pattern with a moving part and a tone, a few seconds, small sizes.
namespace fakes {

struct ClipSpec {
    int width = 320;
    int height = 240;
    std::string rate = "30"; ///< frames per second, as ffmpeg takes it ("30000/1001")
    double seconds = 1.0;
    std::string videoCodec = "libx264";
    std::vector<std::string> videoOptions; ///< e.g. {"-profile:v", "main", "-level", "21"}
    std::string audioCodec = "aac";        ///< empty: no sound
    int sampleRate = 48000;
    int channels = 2;
    std::string format = "mp4"; ///< ffmpeg's muxer: mp4, psp, matroska ...
    std::string title;          ///< the title metadata, if any
    /// A source pattern other than the default test pattern (a lavfi graph of size and rate given).
    std::string pattern;
};

/// Makes the clip at `path`; throws std::runtime_error with ffmpeg's message when it cannot.
void MakeClip(const std::filesystem::path& path, const ClipSpec& spec);

/// Runs a program with arguments and waits; its exit status, -1 when it could not be started.
/// Standard output and error go to `output` when given.
int RunProgram(const std::vector<std::string>& args, std::string* output = nullptr);

} // namespace fakes
