#include "video/VideoFacts.h"

#include "platform/linux/FileByteSource.h"
#include "platform/linux/OperationTexts.h"
#include "video/LibavModule.h"

#include <cerrno>
#include <cstring>

namespace video {

std::optional<VideoFacts> ReadFactsWithLibav(const std::string& hostPath, std::string* error) {
    std::string why;
    VideoFacts facts;
    const libav::Module* module = libav::Load(why);
    if (module && module->readFacts(hostPath, facts, why)) {
        return facts;
    }
    if (error) {
        *error = why;
    }
    return std::nullopt;
}

std::optional<VideoFacts> ReadVideoFacts(const std::string& hostPath, std::string* error) {
    int openError = 0;
    auto source = platform::host::FileByteSource::Open(hostPath, &openError);
    if (!source) {
        if (error) {
            *error = platform::host::texts::ReasonOf(openError);
        }
        return std::nullopt;
    }
    if (auto facts = ReadMp4Facts(*source)) {
        return facts;
    }
    return ReadFactsWithLibav(hostPath, error);
}

} // namespace video
