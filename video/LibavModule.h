#pragma once

#include "video/Converter.h"
#include "video/VideoFacts.h"

#include <string>

// The video tools' FFmpeg work lives in a module of its own, loaded on first use: FFmpeg's libraries
// and their codecs cost every start of the programs a tenth of a second otherwise. Both sides are
// built from the same sources by the same compiler, so the interface passes C++ types.
namespace video::libav {

inline constexpr int kModuleVersion = 1;

struct Module {
    int version = 0;
    /// Keeps FFmpeg's libraries from writing messages of their own on the error stream.
    void (*quiet)() = nullptr;
    /// libavformat's facts of any video file; false with the reason in `error`.
    bool (*readFacts)(const std::string& hostPath, VideoFacts& facts, std::string& error) = nullptr;
    /// The thumbnail's JPEG bytes; false with the reason in `error`.
    bool (*makeThumbnail)(const std::string& hostPath, std::string& jpeg, std::string& error) = nullptr;
    /// The conversion into `output` with the title the request names, else the source's title
    /// metadata, else its file name; the title used in `title`.
    ConvertResult (*transcode)(const ConvertRequest& request, const std::string& output,
                               std::u16string& title) = nullptr;
};

/// The module's one exported function.
inline constexpr const char* kEntryName = "kolva_libav_module";
using Entry = const Module* (*)();

/// The module, loaded on the first call; nullptr with the reason ("動画ライブラリを読み込めません: …")
/// in `why` when it cannot be loaded. KOLVA_LIBAV_DISABLED=1 in the environment makes it fail (never
/// load from elsewhere), to try the programs without it.
const Module* Load(std::string& why);

} // namespace video::libav
