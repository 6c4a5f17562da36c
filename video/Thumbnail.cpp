#include "video/Thumbnail.h"

#include "platform/linux/MoveNoReplace.h"
#include "platform/linux/OperationTexts.h"
#include "video/ConsoleRules.h"
#include "video/Libav.h"
#include "video/TemporaryFile.h"

extern "C" {
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace video {
namespace {

// Where in the video frames are tried, in order of preference.
constexpr double kTries[] = {1.0 / 3, 1.0 / 2, 1.0 / 5, 2.0 / 3, 1.0 / 10};
// Without a known duration: the frame this far into the stream.
constexpr int kFramesIn = 30;
// A frame darker than this on average, or this flat, is taken for a black one.
constexpr double kDarkMean = 24;
constexpr double kFlatDeviation = 6;

struct Candidate {
    libav::Frame frame;
    double deviation = -1;
};

// Mean and standard deviation of the luma over a grid of samples (the first plane of the formats
// decoders give).
std::pair<double, double> LumaStatistics(const AVFrame& frame) {
    const AVPixFmtDescriptor* format = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (!format || (format->flags & AV_PIX_FMT_FLAG_RGB) || format->comp[0].depth > 8 || frame.width <= 0 ||
        frame.height <= 0) {
        return {128, 64}; // not measurable here: taken as a good picture
    }
    double sum = 0;
    double squares = 0;
    int count = 0;
    const int stepX = std::max(1, frame.width / 64);
    const int stepY = std::max(1, frame.height / 48);
    for (int y = 0; y < frame.height; y += stepY) {
        const uint8_t* row = frame.data[0] + static_cast<ptrdiff_t>(y) * frame.linesize[0];
        for (int x = 0; x < frame.width; x += stepX) {
            const double value = row[x * format->comp[0].step];
            sum += value;
            squares += value * value;
            ++count;
        }
    }
    const double mean = sum / count;
    return {mean, std::sqrt(std::max(0.0, squares / count - mean * mean))};
}

class Picker {
public:
    bool Open(const std::string& path, std::string& error) {
        m_input = libav::OpenInput(path, error);
        if (!m_input) {
            return false;
        }
        m_index = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_index < 0) {
            error = "映像が含まれていません";
            return false;
        }
        for (unsigned i = 0; i < m_input->nb_streams; ++i) {
            m_input->streams[i]->discard = static_cast<int>(i) == m_index ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        }
        m_decoder = libav::OpenDecoder(*m_input->streams[m_index], 0, error);
        return m_decoder != nullptr;
    }

    libav::Frame Pick() {
        const AVStream& stream = *m_input->streams[m_index];
        const int64_t duration = m_input->duration != AV_NOPTS_VALUE ? m_input->duration : 0;
        const int64_t start = m_input->start_time != AV_NOPTS_VALUE ? m_input->start_time : 0;
        Candidate best;
        if (duration > 0) {
            for (double fraction : kTries) {
                const int64_t at = start + static_cast<int64_t>(static_cast<double>(duration) * fraction);
                libav::Frame frame = FrameAt(av_rescale_q(at, libav::kMicroseconds, stream.time_base));
                if (!frame) {
                    continue;
                }
                const auto [mean, deviation] = LumaStatistics(*frame);
                if (mean > kDarkMean && deviation > kFlatDeviation) {
                    return frame;
                }
                if (deviation > best.deviation) {
                    best = {std::move(frame), deviation};
                }
            }
        }
        if (!best.frame) {
            av_seek_frame(m_input.get(), m_index, stream.start_time == AV_NOPTS_VALUE ? 0 : stream.start_time,
                          AVSEEK_FLAG_BACKWARD);
            best.frame = FrameCounted(kFramesIn);
        }
        return std::move(best.frame);
    }

    AVRational SampleAspect(const AVFrame& frame) const {
        return av_guess_sample_aspect_ratio(m_input.get(), m_input->streams[m_index],
                                            const_cast<AVFrame*>(&frame));
    }

private:
    // The first frame at or after `target` (in the stream's time base), decoded from the key frame before.
    libav::Frame FrameAt(int64_t target) {
        if (av_seek_frame(m_input.get(), m_index, target, AVSEEK_FLAG_BACKWARD) < 0) {
            return nullptr;
        }
        avcodec_flush_buffers(m_decoder.get());
        libav::Frame last;
        return Decode([&](libav::Frame& frame) {
            const int64_t pts = frame->best_effort_timestamp;
            return pts == AV_NOPTS_VALUE || pts >= target;
        });
    }

    // The `count`-th frame from where the stream stands, or the last one when it has fewer.
    libav::Frame FrameCounted(int count) {
        avcodec_flush_buffers(m_decoder.get());
        int seen = 0;
        return Decode([&](libav::Frame&) { return ++seen >= count; });
    }

    // Decodes until `wanted` takes a frame; at the end of the stream, the last frame decoded.
    template <class Wanted> libav::Frame Decode(Wanted wanted) {
        libav::Packet packet(av_packet_alloc());
        libav::Frame frame(av_frame_alloc());
        libav::Frame last;
        bool draining = false;
        for (int packets = 0; packets < 100000; ++packets) {
            if (!draining) {
                const int read = av_read_frame(m_input.get(), packet.get());
                if (read < 0) {
                    draining = true;
                    avcodec_send_packet(m_decoder.get(), nullptr);
                } else {
                    if (packet->stream_index == m_index) {
                        avcodec_send_packet(m_decoder.get(), packet.get());
                    }
                    av_packet_unref(packet.get());
                }
            }
            int got = 0;
            while ((got = avcodec_receive_frame(m_decoder.get(), frame.get())) >= 0) {
                if (wanted(frame)) {
                    return frame;
                }
                last.reset(av_frame_clone(frame.get()));
                av_frame_unref(frame.get());
            }
            if (draining && got == AVERROR_EOF) {
                break;
            }
        }
        return last;
    }

    libav::Input m_input;
    int m_index = -1;
    libav::Codec m_decoder;
};

std::optional<std::string> Jpeg(const AVFrame& source, AVRational sampleAspect, std::string& error) {
    const int width = static_cast<int>(Rule(RuleId::kThumbnailWidth).number);
    const int height = static_cast<int>(Rule(RuleId::kThumbnailHeight).number);
    double aspect = static_cast<double>(source.width) / source.height;
    if (sampleAspect.num > 0 && sampleAspect.den > 0) {
        aspect *= av_q2d(sampleAspect);
    }
    int pictureWidth = width;
    int pictureHeight = height;
    if (aspect >= static_cast<double>(width) / height) {
        pictureHeight = std::clamp(static_cast<int>(std::lround(width / aspect / 2)) * 2, 2, height);
    } else {
        pictureWidth = std::clamp(static_cast<int>(std::lround(height * aspect / 2)) * 2, 2, width);
    }
    libav::Frame frame(av_frame_alloc());
    frame->format = AV_PIX_FMT_YUVJ420P;
    frame->width = width;
    frame->height = height;
    if (av_frame_get_buffer(frame.get(), 0) < 0) {
        error = "メモリが不足しています";
        return std::nullopt;
    }
    // Black bars in full range: Y 0, U and V 128.
    for (int y = 0; y < height; ++y) {
        std::memset(frame->data[0] + y * frame->linesize[0], 0, static_cast<size_t>(width));
    }
    for (int plane = 1; plane < 3; ++plane) {
        for (int y = 0; y < height / 2; ++y) {
            std::memset(frame->data[plane] + y * frame->linesize[plane], 128, static_cast<size_t>(width / 2));
        }
    }
    libav::Scaler scaler(
        sws_getContext(source.width, source.height, static_cast<AVPixelFormat>(source.format), pictureWidth,
                       pictureHeight, AV_PIX_FMT_YUVJ420P, SWS_BICUBIC, nullptr, nullptr, nullptr));
    if (!scaler) {
        error = "映像の大きさを変えられません";
        return std::nullopt;
    }
    const int left = (width - pictureWidth) / 2 & ~1;
    const int top = (height - pictureHeight) / 2 & ~1;
    uint8_t* planes[4] = {frame->data[0] + top * frame->linesize[0] + left,
                          frame->data[1] + top / 2 * frame->linesize[1] + left / 2,
                          frame->data[2] + top / 2 * frame->linesize[2] + left / 2, nullptr};
    sws_scale(scaler.get(), source.data, source.linesize, 0, source.height, planes, frame->linesize);

    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MJPEG);
    libav::Codec codec(encoder ? avcodec_alloc_context3(encoder) : nullptr);
    if (!codec) {
        error = "FFmpeg has no JPEG encoder";
        return std::nullopt;
    }
    codec->width = width;
    codec->height = height;
    codec->pix_fmt = AV_PIX_FMT_YUVJ420P;
    codec->time_base = {1, 25};
    codec->sample_aspect_ratio = {1, 1};
    codec->flags |= AV_CODEC_FLAG_QSCALE;
    codec->global_quality = FF_QP2LAMBDA * 3;
    if (const int opened = avcodec_open2(codec.get(), encoder, nullptr); opened < 0) {
        error = libav::ErrorText(opened);
        return std::nullopt;
    }
    frame->quality = codec->global_quality;
    frame->pts = 0;
    libav::Packet packet(av_packet_alloc());
    if (avcodec_send_frame(codec.get(), frame.get()) < 0 ||
        avcodec_receive_packet(codec.get(), packet.get()) < 0) {
        error = "JPEG を作成できません";
        return std::nullopt;
    }
    return std::string(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size));
}

} // namespace

std::optional<std::string> MakeThumbnail(const std::string& videoHostPath, std::string* error) {
    std::string why;
    Picker picker;
    if (!picker.Open(videoHostPath, why)) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    }
    libav::Frame frame = picker.Pick();
    if (!frame) {
        if (error) {
            *error = "映像をデコードできません";
        }
        return std::nullopt;
    }
    auto jpeg = Jpeg(*frame, picker.SampleAspect(*frame), why);
    if (!jpeg && error) {
        *error = why;
    }
    return jpeg;
}

bool WriteThumbnail(const std::string& videoHostPath, const std::string& thumbnailHostPath, bool replace,
                    std::string* error) {
    const auto jpeg = MakeThumbnail(videoHostPath, error);
    if (!jpeg) {
        return false;
    }
    const auto fail = [&](const std::string& why) {
        if (error) {
            *error = why;
        }
        return false;
    };
    const std::string folder = FolderOfHostPath(thumbnailHostPath);
    TemporaryFile file(folder);
    if (file.Fd() < 0) {
        return fail("サムネイルを作成できません: " + platform::host::texts::ReasonOf(errno));
    }
    bool written = true;
    for (size_t done = 0; done < jpeg->size() && written;) {
        const ssize_t now = write(file.Fd(), jpeg->data() + done, jpeg->size() - done);
        if (now < 0 && errno == EINTR) {
            continue;
        }
        written = now > 0;
        done += written ? static_cast<size_t>(now) : 0;
    }
    written = written && fsync(file.Fd()) == 0;
    if (!written) {
        return fail("サムネイルを書き込めません: " + platform::host::texts::ReasonOf(errno));
    }
    int moved = 0;
    if (replace) {
        moved = rename(file.Path().c_str(), thumbnailHostPath.c_str()) == 0 ? 0 : errno;
    } else {
        moved = platform::host::MoveNoReplace(file.Path(), thumbnailHostPath);
    }
    if (moved != 0) {
        return fail("サムネイルに名前を付けられません: " + platform::host::texts::ReasonOf(moved));
    }
    file.Renamed();
    return true;
}

} // namespace video
