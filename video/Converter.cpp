#include "video/Converter.h"

#include "platform/CodePage.h"
#include "platform/linux/FileByteSource.h"
#include "platform/linux/MoveNoReplace.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/TemporaryFiles.h"
#include "psp/VideoTitle.h"
#include "video/LibavModule.h"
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

// A console video's own title, which libavformat does not read from the console's header; empty when
// it has none. Read here rather than in the module, which would otherwise need its own code page.
std::u16string ConsoleTitleOf(const std::string& hostPath) {
    if (auto file = platform::host::FileByteSource::Open(hostPath)) {
        if (std::optional<std::string> title = ReadVideoTitle(*file); title && title->size() > 4) {
            title->resize(title->size() - 4); // ".MP4"
            if (std::optional<std::u16string> text = platform::AnsiToWide(*title); text) {
                return *text;
            }
        }
    }
    return {};
}

// The whole conversion: into a temporary file beside the target, the title entry written, on the medium,
// then renamed to the target's name. Anything short of that removes the temporary file.
ConvertResult Convert(const ConvertRequest& request, const std::atomic<bool>& stop) {
    ConvertRequest run = request;
    run.cancelled = [&] { return stop.load() || (request.cancelled && request.cancelled()); };
    std::string why;
    const libav::Module* module = libav::Load(why);
    if (!module) {
        return {false, false, why};
    }
    if (run.title.empty()) {
        run.title = ConsoleTitleOf(request.source);
    }
    const std::string folder = FolderOfHostPath(request.target);
    // Leftovers of killed conversions and copies go first, as before a copy into the folder.
    platform::host::RemoveStaleTemporaryFiles(folder);
    TemporaryFile file(folder);
    if (file.Fd() < 0) {
        return {false, false, "変換先にファイルを作成できません: " + platform::host::texts::ReasonOf(errno)};
    }
    const std::string& temporary = file.Path();

    std::u16string title;
    ConvertResult result = module->transcode(run, temporary, title);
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

} // namespace video
