#include "video/LibavModule.h"
#include "video/libav/ConvertPipeline.h"
#include "video/libav/Libav.h"
#include "video/libav/Work.h"

namespace video::libav {
namespace {

void Quiet() {
    av_log_set_level(AV_LOG_QUIET);
}

const Module kModule{kModuleVersion, &Quiet, &ReadFacts, &MakeThumbnailJpeg, &detail::Transcode};

} // namespace
} // namespace video::libav

// The one symbol the module exports (everything else is hidden).
extern "C" __attribute__((visibility("default"))) const video::libav::Module* kolva_libav_module() {
    return &video::libav::kModule;
}
