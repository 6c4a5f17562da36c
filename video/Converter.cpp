#include "video/Converter.h"

#include "platform/linux/MoveNoReplace.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/TemporaryFiles.h"
#include "video/ConsoleRules.h"
#include "video/ConvertPipeline.h"
#include "video/Libav.h"
#include "video/TemporaryFile.h"
#include "video/TitleWriter.h"

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace video {

namespace {

// The whole conversion: into a temporary file beside the target, the title entry written, on the medium,
// then renamed to the target's name. Anything short of that removes the temporary file.
ConvertResult Convert(const ConvertRequest& request, const std::atomic<bool>& stop) {
    ConvertRequest run = request;
    run.cancelled = [&] { return stop.load() || (request.cancelled && request.cancelled()); };
    const std::string folder = FolderOfHostPath(request.target);
    // Leftovers of killed conversions and copies go first, as before a copy into the folder.
    platform::host::RemoveStaleTemporaryFiles(folder);
    TemporaryFile file(folder);
    if (file.Fd() < 0) {
        return {false, false, "変換先にファイルを作成できません: " + platform::host::texts::ReasonOf(errno)};
    }
    const std::string& temporary = file.Path();

    std::u16string title;
    ConvertResult result = detail::Transcode(run, temporary, title);
    if (!result.ok) {
        return result;
    }
    std::string error;
    TitleWriteOptions options;
    options.freshFile = true;
    if (!SetVideoTitle(temporary, title, &error, options)) {
        return {false, false, "タイトルを書き込めません: " + error};
    }
    // Opened again: the title may have been written into a new file swapped in under this name.
    const int written = open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
    const bool synced = written >= 0 && fsync(written) == 0;
    if (written >= 0) {
        close(written);
    }
    if (!synced) {
        return {false, false, "変換した動画を書き込めません: " + platform::host::texts::ReasonOf(errno)};
    }
    if (run.cancelled()) {
        return {false, true, {}};
    }
    if (const int moved = platform::host::MoveNoReplace(temporary, request.target); moved != 0) {
        return {false, false,
                "変換した動画に名前を付けられません: " + platform::host::texts::ReasonOf(moved)};
    }
    file.Renamed();
    const int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        fsync(directory);
        close(directory);
    }
    return result;
}

} // namespace

struct Conversion::State {
    std::atomic<bool> stop{false};
    ConvertResult result;
    bool waited = false;
    std::thread worker;
};

Conversion::Conversion(ConvertRequest request) : m_state(std::make_unique<State>()) {
    State* state = m_state.get();
    state->worker =
        std::thread([state, request = std::move(request)] { state->result = Convert(request, state->stop); });
}

Conversion::~Conversion() {
    Cancel();
    Wait();
}

void Conversion::Cancel() {
    m_state->stop = true;
}

ConvertResult Conversion::Wait() {
    if (!m_state->waited) {
        m_state->worker.join();
        m_state->waited = true;
    }
    return m_state->result;
}

ConvertResult ConvertVideo(ConvertRequest request) {
    Conversion conversion(std::move(request));
    return conversion.Wait();
}

ConvertFrame ConvertFrameFor(int width, int height, int sampleAspectNum, int sampleAspectDen) {
    ConvertFrame frame;
    if (width <= 0 || height <= 0) {
        return frame;
    }
    double aspect = static_cast<double>(width) / height;
    if (sampleAspectNum > 0 && sampleAspectDen > 0) {
        aspect = aspect * sampleAspectNum / sampleAspectDen;
    }
    // Both frames hold at most the console's pixel count on every version; the wide one for pictures
    // wider than 14:9, as the guides advise.
    const bool wide = aspect >= 14.0 / 9.0;
    frame.width = wide ? 368 : 320;
    frame.height = wide ? 208 : 240;
    static_assert(368 * 208 <= 76800 && 320 * 240 <= 76800);
    // The picture fills the frame in one direction; both sides even for 4:2:0.
    if (aspect >= static_cast<double>(frame.width) / frame.height) {
        frame.pictureWidth = frame.width;
        frame.pictureHeight = std::max(2, static_cast<int>(std::lround(frame.width / aspect / 2)) * 2);
    } else {
        frame.pictureHeight = frame.height;
        frame.pictureWidth = std::max(2, static_cast<int>(std::lround(frame.height * aspect / 2)) * 2);
    }
    frame.pictureWidth = std::min(frame.pictureWidth, frame.width);
    frame.pictureHeight = std::min(frame.pictureHeight, frame.height);
    return frame;
}

Rate ConvertRateFor(Rate source) {
    const auto limit = Rule(RuleId::kMaxFrameRate).number;
    if (source.num <= 0 || source.den <= 0) {
        return {static_cast<int>(limit), 1};
    }
    // The smallest divisor k with num / (den * k) <= limit.
    const int64_t k = std::max<int64_t>(1, (source.num + source.den * limit - 1) / (source.den * limit));
    AVRational reduced{};
    av_reduce(&reduced.num, &reduced.den, source.num, static_cast<int64_t>(source.den) * k, INT32_MAX);
    return {reduced.num, reduced.den};
}

void QuietLibraryMessages() {
    av_log_set_level(AV_LOG_QUIET);
}

} // namespace video
