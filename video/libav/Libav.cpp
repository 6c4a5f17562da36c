/*
 * Opens inputs and decoders for the video code, handing each back in an owner that releases it.
 * Failure is a null owner with the reason in error.
 */
#include "video/libav/Libav.h"

namespace video::libav {

Input OpenInput(const std::string& hostPath, std::string& error) {
    // The libraries' notes and statistics (x264's among them) are no business of the user's terminal;
    // what fails is told through the error texts.
    if (av_log_get_level() > AV_LOG_ERROR) {
        // Only ever lowers the level, so a process already set to AV_LOG_QUIET stays quiet.
        av_log_set_level(AV_LOG_ERROR);
    }
    AVFormatContext* raw = nullptr;
    int result = avformat_open_input(&raw, hostPath.c_str(), nullptr, nullptr);
    if (result < 0) {
        error = ErrorText(result);
        return nullptr;
    }
    // Owned from here on, so a failure to read the stream information also closes the file. A
    // failed open above leaves nothing to free.
    Input input(raw);
    result = avformat_find_stream_info(input.get(), nullptr);
    if (result < 0) {
        error = ErrorText(result);
        return nullptr;
    }
    return input;
}

Codec OpenDecoder(const AVStream& stream, int threads, std::string& error) {
    const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
    if (!decoder) {
        error = std::string("no decoder for ") + avcodec_get_name(stream.codecpar->codec_id);
        return nullptr;
    }
    Codec codec(avcodec_alloc_context3(decoder));
    if (!codec || avcodec_parameters_to_context(codec.get(), stream.codecpar) < 0) {
        error = "cannot set up the decoder";
        return nullptr;
    }
    // Thread count and packet time base have to be set before avcodec_open2 starts the decoder.
    codec->thread_count = threads;
    codec->pkt_timebase = stream.time_base;
    if (const int result = avcodec_open2(codec.get(), decoder, nullptr); result < 0) {
        error = ErrorText(result);
        return nullptr;
    }
    return codec;
}

} // namespace video::libav
