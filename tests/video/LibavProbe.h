#pragma once

#include <string>
#include <vector>

// What libavformat reads back from a file, for checking the video tools' output independently of their
// own readers.
namespace videotest {

struct Probe {
    bool opened = false;
    std::string format;
    std::string videoCodec;
    int profile = -1;
    int level = -1;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    std::string audioCodec;
    int audioProfile = -1;
    int sampleRate = 0;
    int channels = 0;
    double seconds = 0;
    int videoPackets = 0;
};

Probe ProbeFile(const std::string& path);

/// Every packet of every stream, in file order, as "stream:pts:bytes" records: two files whose media
/// data is reachable the same way give the same list.
std::vector<std::string> Packets(const std::string& path);

/// Decodes the first video frame at or after `seconds` and returns its mean luma (0-255); -1 on failure.
double MeanLuma(const std::string& path, double seconds);

} // namespace videotest
