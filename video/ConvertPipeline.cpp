/*
 * Transcodes one video to H.264 and AAC for the console with the FFmpeg libraries. The source,
 * encoders and muxer are opened in turn, each step using what the earlier ones set up. Packets are
 * then read and decoded: pictures are scaled into one reused frame and numbered by output slot,
 * while sound is resampled into a queue and cut into encoder-sized frames. Both paths end in the
 * same encode step, which hands packets to the muxer. Errors travel as a private exception that
 * becomes a failed result, so callers see only the result.
 */
#include "video/ConvertPipeline.h"

#include "platform/CodePage.h"
#include "platform/Utf8.h"
#include "platform/linux/FileByteSource.h"
#include "psp/VideoTitle.h"
#include "video/ConsoleRules.h"
#include "video/Libav.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <chrono>
#include <cmath>

namespace video::detail {
namespace {

constexpr int kAudioRate = 48000;
constexpr int kAudioBitrate = 128000;
// Constant quality, held under the console's bit rate by the encoder's buffer model.
constexpr const char* kQuality = "23";
constexpr auto kProgressEvery = std::chrono::milliseconds(100);

struct Failed {
    std::string what;
};

// Library calls report errors as negative numbers; zero and positive values pass. The text names
// the step in front of the library's own message.
void Check(int result, const char* what) {
    if (result < 0) {
        throw Failed{std::string(what) + ": " + libav::ErrorText(result)};
    }
}

class Pipeline {
public:
    Pipeline(const ConvertRequest& request, const std::string& output)
        : m_request(request), m_output(output) {}

    ConvertResult Run(std::u16string& title) {
        try {
            OpenSource();
            // Set before anything is encoded, because the muxer needs the title for its header and
            // the caller gets the same text back.
            title = ChooseTitle(m_request.title);
            OpenVideoEncoder();
            OpenAudio();
            OpenMuxer(title);
            if (!Pump()) {
                return {false, true, {}};
            }
            // The encoders still hold delayed packets, and these must reach the muxer before the
            // trailer closes the file's index.
            Flush();
            Check(av_write_trailer(m_muxer.get()), "動画を書き終えられません");
            // Closed before the last report, so that progress reads complete only once the output
            // is no longer open.
            CloseOutput();
            Report(true);
            return {true, false, {}};
        } catch (const Failed& failure) {
            return {false, false, failure.what};
        }
    }

    // Covers the cancelled and failed paths. After a normal run it does nothing, because
    // avio_closep has already cleared the pointer. The muxer's own deleter does not close the
    // file.
    ~Pipeline() { CloseOutput(); }

private:
    struct MuxerFreer {
        void operator()(AVFormatContext* context) const { avformat_free_context(context); }
    };

    void OpenSource() {
        std::string error;
        m_input = libav::OpenInput(m_request.source, error);
        if (!m_input) {
            throw Failed{"元の動画を読み込めません: " + error};
        }
        m_videoIndex = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_videoIndex < 0) {
            throw Failed{"映像が含まれていません"};
        }
        // Naming the video stream as related makes the search prefer sound from the same program
        // when a source carries several.
        m_audioIndex = av_find_best_stream(m_input.get(), AVMEDIA_TYPE_AUDIO, -1, m_videoIndex, nullptr, 0);
        // Unused streams are dropped by the demuxer, so their packets do not come up in the read
        // loop.
        for (unsigned i = 0; i < m_input->nb_streams; ++i) {
            const bool used = static_cast<int>(i) == m_videoIndex || static_cast<int>(i) == m_audioIndex;
            m_input->streams[i]->discard = used ? AVDISCARD_DEFAULT : AVDISCARD_ALL;
        }
        const AVStream& video = *m_input->streams[m_videoIndex];
        m_videoDecoder = libav::OpenDecoder(video, 0, error);
        if (!m_videoDecoder) {
            throw Failed{"映像をデコードできません: " + error};
        }
        // From here on, -1 in m_audioIndex means there is no usable sound, whether the track is
        // absent or cannot be decoded. OpenAudio, Picture and Pump all branch on it.
        if (m_audioIndex >= 0) {
            m_audioDecoder = libav::OpenDecoder(*m_input->streams[m_audioIndex], 1, error);
            if (!m_audioDecoder) {
                m_audioIndex = -1; // an audio track that cannot be decoded is left out
            }
        }
        // Both are in microseconds. A total of 0 stands for an unknown length; the start is
        // subtracted from each picture's time so that a source beginning at 5 seconds still fills
        // slot 0 first.
        m_total = m_input->duration != AV_NOPTS_VALUE ? m_input->duration : 0;
        m_start = m_input->start_time != AV_NOPTS_VALUE ? m_input->start_time : 0;
    }

    std::u16string ChooseTitle(const std::u16string& asked) const {
        if (!asked.empty()) {
            return asked;
        }
        // A console video's own title first: libavformat does not read the console's header.
        if (auto file = platform::host::FileByteSource::Open(m_request.source)) {
            // Four characters are cut off the end, so a title must be longer than that: "Trip.MP4"
            // gives "Trip", while a bare ".MP4" falls through to the next choice.
            if (std::optional<std::string> title = ReadVideoTitle(*file); title && title->size() > 4) {
                title->resize(title->size() - 4); // ".MP4"
                if (std::optional<std::u16string> text = platform::AnsiToWide(*title);
                    text && !text->empty()) {
                    return *text;
                }
            }
        }
        const AVDictionaryEntry* entry = av_dict_get(m_input->metadata, "title", nullptr, 0);
        if (entry && entry->value[0] && platform::utf8::IsValid(entry->value)) {
            return platform::utf8::ToUtf16(entry->value);
        }
        // Without a slash, rfind returns npos and adding 1 wraps to 0, which keeps the whole
        // string. A dot in first place is not taken for an extension, so ".clip" stays as it is.
        std::string name = m_request.source.substr(m_request.source.rfind('/') + 1);
        if (const size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0) {
            name.resize(dot);
        }
        return platform::utf8::IsValid(name) ? platform::utf8::ToUtf16(name) : u"video";
    }

    void OpenVideoEncoder() {
        const AVRational sampleAspect =
            av_guess_sample_aspect_ratio(m_input.get(), m_input->streams[m_videoIndex], nullptr);
        m_frame = ConvertFrameFor(m_videoDecoder->width, m_videoDecoder->height, sampleAspect.num,
                                  sampleAspect.den);
        AVRational rate = av_guess_frame_rate(m_input.get(), m_input->streams[m_videoIndex], nullptr);
        // An unknown rate comes back as 0/1, which could not be inverted into a time base later.
        if (rate.num <= 0 || rate.den <= 0) {
            rate = {30, 1};
        }
        const Rate out = ConvertRateFor({rate.num, rate.den});
        m_rate = {out.num, out.den};
        const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
        if (!encoder) {
            throw Failed{"FFmpeg has no libx264 encoder"};
        }
        m_videoEncoder.reset(avcodec_alloc_context3(encoder));
        AVCodecContext& codec = *m_videoEncoder;
        codec.width = m_frame.width;
        codec.height = m_frame.height;
        codec.pix_fmt = AV_PIX_FMT_YUV420P;
        codec.sample_aspect_ratio = {1, 1};
        // One tick is one output frame, so a picture's timestamp is simply its slot number: at 30
        // frames per second, slot 45 is shown at 1.5 seconds.
        codec.time_base = av_inv_q(m_rate);
        codec.framerate = m_rate;
        codec.level = static_cast<int>(Rule(RuleId::kAvcMaxLevel).number);
        codec.max_b_frames = 1;
        codec.refs = 2;
        // The buffer holds one second at the highest rate: 768000 bits at 768000 bits per second.
        // The quality setting chooses the size of each picture, and this pair limits it in
        // demanding scenes.
        codec.rc_max_rate = Rule(RuleId::kMaxVideoBitrate).number;
        codec.rc_buffer_size = static_cast<int>(Rule(RuleId::kMaxVideoBitrate).number);
        codec.thread_count = 0;
        // Puts the parameter sets in the codec's extradata, where MP4-type files keep them. It has
        // to be set before the encoder is opened, and OpenMuxer then copies the result.
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(codec.priv_data, "profile", "main", 0);
        av_opt_set(codec.priv_data, "crf", kQuality, 0);
        Check(avcodec_open2(&codec, encoder, nullptr), "H.264 エンコーダーを開けません");
        m_picture.reset(av_frame_alloc());
        m_picture->format = AV_PIX_FMT_YUV420P;
        m_picture->width = m_frame.width;
        m_picture->height = m_frame.height;
        Check(av_frame_get_buffer(m_picture.get(), 0), "メモリが不足しています");
    }

    // The encoder is opened even when the source has no sound, because the output gets an audio
    // track either way. Only the resampler depends on there being a source track.
    void OpenAudio() {
        const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (!encoder) {
            throw Failed{"FFmpeg has no AAC encoder"};
        }
        m_audioEncoder.reset(avcodec_alloc_context3(encoder));
        AVCodecContext& codec = *m_audioEncoder;
        codec.sample_rate = kAudioRate;
        codec.sample_fmt = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_default(&codec.ch_layout, 2);
        codec.bit_rate = kAudioBitrate;
        codec.profile = FF_PROFILE_AAC_LOW;
        codec.time_base = {1, kAudioRate};
        codec.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        Check(avcodec_open2(&codec, encoder, nullptr), "AAC エンコーダーを開けません");
        // The size is only a start; av_audio_fifo_write enlarges the queue when more samples
        // arrive.
        m_fifo.reset(av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, 2, codec.frame_size * 4));
        if (m_audioIndex >= 0) {
            SwrContext* resampler = nullptr;
            Check(swr_alloc_set_opts2(&resampler, &codec.ch_layout, AV_SAMPLE_FMT_FLTP, kAudioRate,
                                      &m_audioDecoder->ch_layout, m_audioDecoder->sample_fmt,
                                      m_audioDecoder->sample_rate, 0, nullptr),
                  "音声の変換を準備できません");
            // Ownership is taken before swr_init, so the context is freed even if that call fails.
            m_resampler.reset(resampler);
            Check(swr_init(resampler), "音声の変換を準備できません");
        }
    }

    void OpenMuxer(const std::u16string& title) {
        AVFormatContext* muxer = nullptr;
        Check(avformat_alloc_output_context2(&muxer, nullptr, "psp", m_output.c_str()), "no psp muxer");
        m_muxer.reset(muxer);
        // The muxer files this title under English; the title writer adds the Japanese entry after.
        av_dict_set(&muxer->metadata, "title", platform::utf8::FromUtf16(title, '?').c_str(), 0);
        m_videoStream = avformat_new_stream(muxer, nullptr);
        m_audioStream = avformat_new_stream(muxer, nullptr);
        if (!m_videoStream || !m_audioStream) {
            throw Failed{"メモリが不足しています"};
        }
        // Copied from encoders that are already open, since their extradata exists only from then
        // on.
        Check(avcodec_parameters_from_context(m_videoStream->codecpar, m_videoEncoder.get()),
              "映像の設定を書き込めません");
        // Only a request: writing the header may replace a stream's time base. Encode therefore
        // rescales each packet to whatever the stream holds by then.
        m_videoStream->time_base = m_videoEncoder->time_base;
        m_videoStream->avg_frame_rate = m_rate;
        Check(avcodec_parameters_from_context(m_audioStream->codecpar, m_audioEncoder.get()),
              "音声の設定を書き込めません");
        m_audioStream->time_base = m_audioEncoder->time_base;
        Check(avio_open(&muxer->pb, m_output.c_str(), AVIO_FLAG_WRITE), "変換した動画を書き込めません");
        Check(avformat_write_header(muxer, nullptr), "変換した動画を書き込めません");
    }

    void CloseOutput() {
        if (m_muxer && m_muxer->pb) {
            avio_closep(&m_muxer->pb);
        }
    }

    // Reads the source packet by packet; false when cancelled.
    bool Pump() {
        libav::Packet packet(av_packet_alloc());
        libav::Frame decoded(av_frame_alloc());
        for (;;) {
            if (m_request.cancelled && m_request.cancelled()) {
                return false;
            }
            const int read = av_read_frame(m_input.get(), packet.get());
            if (read == AVERROR_EOF) {
                break;
            }
            // An error other than the end of the file fails the whole conversion, so a source that
            // breaks off is not passed off as complete.
            Check(read, "元の動画を読み込めません");
            if (packet->stream_index == m_videoIndex) {
                Decode(*m_videoDecoder, packet.get(), *decoded, true);
            } else if (packet->stream_index == m_audioIndex) {
                Decode(*m_audioDecoder, packet.get(), *decoded, false);
            }
            av_packet_unref(packet.get());
            Report(false);
        }
        // A null packet tells a decoder that no more input follows, which releases the frames it
        // kept back for reordering.
        Decode(*m_videoDecoder, nullptr, *decoded, true);
        if (m_audioIndex >= 0) {
            Decode(*m_audioDecoder, nullptr, *decoded, false);
        }
        // Asked once more because the loop leaves at the end of the file without testing again,
        // and the draining above takes time too.
        return !(m_request.cancelled && m_request.cancelled());
    }

    void Decode(AVCodecContext& decoder, const AVPacket* packet, AVFrame& frame, bool video) {
        const int sent = avcodec_send_packet(&decoder, packet);
        if (sent < 0 && sent != AVERROR_EOF) {
            return; // a damaged packet is skipped, as players do
        }
        // Taking every frame that is ready makes room for the next packet. The loop ends alike
        // when the decoder wants input, has finished or reports an error.
        while (avcodec_receive_frame(&decoder, &frame) >= 0) {
            if (video) {
                Picture(frame);
            } else {
                Sound(frame);
            }
            av_frame_unref(&frame);
        }
    }

    // Each decoded frame takes the output slot its time falls in; a frame whose slot is taken is
    // dropped, which brings a faster source down to the output rate.
    void Picture(const AVFrame& frame) {
        const AVStream& stream = *m_input->streams[m_videoIndex];
        int64_t pts = frame.best_effort_timestamp;
        // A frame without a time is placed one source tick after the one before it, or at 0 when
        // it is the first.
        if (pts == AV_NOPTS_VALUE) {
            pts = m_lastSourcePts == AV_NOPTS_VALUE ? 0 : m_lastSourcePts + 1;
        }
        m_lastSourcePts = pts;
        const int64_t micro = av_rescale_q(pts, stream.time_base, libav::kMicroseconds) - m_start;
        m_done = std::max(m_done, micro);
        // Rounds to the nearest slot. At 30 frames per second, a 60-frame source with pictures at
        // 0, 16667, 33333, 50000 and 66667 microseconds gets slots 0, 1, 1, 2 and 2, so the third
        // and fifth are dropped. A slower source leaves slots unused; no picture is repeated.
        const int64_t slot =
            av_rescale_q_rnd(std::max<int64_t>(micro, 0), libav::kMicroseconds, av_inv_q(m_rate),
                             static_cast<AVRounding>(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
        if (slot < m_nextSlot) {
            return;
        }
        m_nextSlot = slot + 1;
        Scale(frame);
        m_picture->pts = slot;
        Encode(*m_videoEncoder, m_picture.get(), m_videoStream);
        // Silence is extended to the end of this slot: after slot 0 at 30 frames per second that
        // is sample 1600.
        if (m_audioIndex < 0) {
            Silence(av_rescale_q(slot + 1, av_inv_q(m_rate), {1, kAudioRate}));
        }
    }

    void Scale(const AVFrame& frame) {
        // The encoder may still hold a reference to the last picture's buffer. In that case this
        // call gives the frame a copy to draw on, and as the copy includes the bars, painting them
        // once is enough.
        Check(av_frame_make_writable(m_picture.get()), "メモリが不足しています");
        if (!m_padded) {
            // Black bars around the picture: Y 16, U and V 128 (limited range).
            for (int y = 0; y < m_frame.height; ++y) {
                std::fill_n(m_picture->data[0] + y * m_picture->linesize[0], m_frame.width, 16);
            }
            for (int plane = 1; plane < 3; ++plane) {
                for (int y = 0; y < m_frame.height / 2; ++y) {
                    std::fill_n(m_picture->data[plane] + y * m_picture->linesize[plane], m_frame.width / 2,
                                128);
                }
            }
            m_padded = true;
        }
        // Release gives the old context to sws_getCachedContext, which returns it when the sizes
        // and formats still match and otherwise frees it and builds another. A source that changes
        // size midway is handled this way.
        m_scaler.reset(sws_getCachedContext(m_scaler.release(), frame.width, frame.height,
                                            static_cast<AVPixelFormat>(frame.format), m_frame.pictureWidth,
                                            m_frame.pictureHeight, AV_PIX_FMT_YUV420P, SWS_BICUBIC, nullptr,
                                            nullptr, nullptr));
        if (!m_scaler) {
            throw Failed{"映像の大きさを変えられません"};
        }
        // Offsets are rounded down to even numbers because the chroma planes have half the
        // resolution. With a 320-wide frame and a 314-wide picture, 3 becomes 2, and the chroma
        // offset is exactly 1.
        const int left = (m_frame.width - m_frame.pictureWidth) / 2 & ~1;
        const int top = (m_frame.height - m_frame.pictureHeight) / 2 & ~1;
        uint8_t* planes[4] = {m_picture->data[0] + top * m_picture->linesize[0] + left,
                              m_picture->data[1] + top / 2 * m_picture->linesize[1] + left / 2,
                              m_picture->data[2] + top / 2 * m_picture->linesize[2] + left / 2, nullptr};
        sws_scale(m_scaler.get(), frame.data, frame.linesize, 0, frame.height, planes, m_picture->linesize);
    }

    void Sound(const AVFrame& frame) {
        // An upper bound that also counts samples still waiting inside the resampler, so the
        // buffer can take whatever the conversion returns.
        const int room = swr_get_out_samples(m_resampler.get(), frame.nb_samples);
        if (room <= 0) {
            return;
        }
        Resampled(room, [&](uint8_t** out) {
            return swr_convert(m_resampler.get(), out, room, const_cast<const uint8_t**>(frame.extended_data),
                               frame.nb_samples);
        });
    }

    // Shared by decoded sound, generated silence and the resampler's tail. The callable fills a
    // temporary planar stereo buffer of `room` samples and returns how many it wrote, or a
    // negative error.
    template <class Convert> void Resampled(int room, Convert convert) {
        uint8_t** out = nullptr;
        Check(av_samples_alloc_array_and_samples(&out, nullptr, 2, room, AV_SAMPLE_FMT_FLTP, 0),
              "メモリが不足しています");
        const int got = convert(out);
        if (got > 0) {
            av_audio_fifo_write(m_fifo.get(), reinterpret_cast<void**>(out), got);
        }
        // The first pointer owns the samples of both channels, and the array of pointers is a
        // separate allocation. Both are freed before the check, which may throw.
        av_freep(&out[0]);
        av_freep(&out);
        Check(got, "音声を変換できません");
        EncodeSound(false);
    }

    // For a source without sound: silence up to `until` (in samples), so that the console, which
    // expects a sound track, gets one as long as the picture.
    void Silence(int64_t until) {
        // Samples already sent to the encoder plus those queued. With 1024-sample frames, the
        // first 1600 samples leave 1024 encoded and 576 waiting; a request up to 3200 then adds
        // another 1600.
        const int64_t have = m_audioPts + av_audio_fifo_size(m_fifo.get());
        if (until <= have) {
            return;
        }
        const int count = static_cast<int>(until - have);
        Resampled(count, [&](uint8_t** out) {
            av_samples_set_silence(out, 0, count, 2, AV_SAMPLE_FMT_FLTP);
            return count;
        });
    }

    void EncodeSound(bool flush) {
        const int size = m_audioEncoder->frame_size;
        // The encoder takes full frames, and only the last one may be shorter. Leftovers therefore
        // wait in the queue until the flush.
        while (av_audio_fifo_size(m_fifo.get()) >= size || (flush && av_audio_fifo_size(m_fifo.get()) > 0)) {
            const int count = std::min(size, av_audio_fifo_size(m_fifo.get()));
            libav::Frame frame(av_frame_alloc());
            frame->nb_samples = count;
            frame->format = AV_SAMPLE_FMT_FLTP;
            frame->sample_rate = kAudioRate;
            Check(av_channel_layout_copy(&frame->ch_layout, &m_audioEncoder->ch_layout),
                  "メモリが不足しています");
            Check(av_frame_get_buffer(frame.get(), 0), "メモリが不足しています");
            av_audio_fifo_read(m_fifo.get(), reinterpret_cast<void**>(frame->data), count);
            // Timestamps count samples, matching the encoder's time base of 1/48000 second.
            frame->pts = m_audioPts;
            m_audioPts += count;
            Encode(*m_audioEncoder, frame.get(), m_audioStream);
        }
    }

    void Encode(AVCodecContext& encoder, const AVFrame* frame, AVStream* stream) {
        // A null frame starts the drain: the loop below then runs until the encoder reports its
        // end instead of asking for more input.
        Check(avcodec_send_frame(&encoder, frame), "エンコードできません");
        libav::Packet packet(av_packet_alloc());
        for (;;) {
            const int got = avcodec_receive_packet(&encoder, packet.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) {
                return;
            }
            Check(got, "エンコードできません");
            av_packet_rescale_ts(packet.get(), encoder.time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank for the next round. The
            // muxer may hold packets back to write sound and picture in time order.
            Check(av_interleaved_write_frame(m_muxer.get(), packet.get()), "変換した動画を書き込めません");
        }
    }

    void Flush() {
        // The order matters: the resampler's tail goes into the queue, the queue empties into the
        // encoder, and only then are the encoders drained, since they accept no frames afterwards.
        if (m_resampler) {
            const int room = swr_get_out_samples(m_resampler.get(), 0);
            if (room > 0) {
                Resampled(room, [&](uint8_t** out) {
                    return swr_convert(m_resampler.get(), out, room, nullptr, 0);
                });
            }
        }
        EncodeSound(true);
        Encode(*m_audioEncoder, nullptr, m_audioStream);
        Encode(*m_videoEncoder, nullptr, m_videoStream);
    }

    void Report(bool end) {
        if (!m_request.progress) {
            return;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!end && now - m_lastReport < kProgressEvery) {
            return;
        }
        m_lastReport = now;
        // While running, the position is kept from passing a known total; with a total of 0 it
        // goes through as it is. The final call takes the larger value, so a last picture at
        // 9966667 of 10000000 still ends at 10000000.
        m_request.progress(
            {end ? std::max(m_total, m_done) : std::min(m_done, m_total > 0 ? m_total : m_done), m_total});
    }

    // Both are references, so the request and the output path must outlive the object; Transcode
    // keeps it on the stack for one call.
    const ConvertRequest& m_request;
    const std::string& m_output;
    libav::Input m_input;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    libav::Codec m_videoDecoder;
    libav::Codec m_audioDecoder;
    libav::Codec m_videoEncoder;
    libav::Codec m_audioEncoder;
    libav::Scaler m_scaler;
    libav::Resampler m_resampler;
    libav::AudioFifo m_fifo;
    libav::Frame m_picture;
    std::unique_ptr<AVFormatContext, MuxerFreer> m_muxer;
    AVStream* m_videoStream = nullptr;
    AVStream* m_audioStream = nullptr;
    ConvertFrame m_frame;
    AVRational m_rate{30, 1};
    bool m_padded = false;
    // The lowest slot still free. It only grows, which keeps the picture timestamps strictly
    // rising as the encoder requires.
    int64_t m_nextSlot = 0;
    int64_t m_lastSourcePts = AV_NOPTS_VALUE;
    int64_t m_audioPts = 0;
    int64_t m_total = 0;
    int64_t m_start = 0;
    // The furthest picture time reached, so progress does not step back when a frame carries an
    // earlier time.
    int64_t m_done = 0;
    std::chrono::steady_clock::time_point m_lastReport{};
};

} // namespace

// The pipeline is destroyed on return, so the output file is closed by the time the caller sees
// the result, after a failure or a cancel as well.
ConvertResult Transcode(const ConvertRequest& request, const std::string& output, std::u16string& title) {
    Pipeline pipeline(request, output);
    return pipeline.Run(title);
}

} // namespace video::detail
