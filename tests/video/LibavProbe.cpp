/*
 * Reads media files back through libavformat and libavcodec, so that tests can compare what a
 * general player would find. Each function opens the file anew, walks its packets from the start
 * and keeps nothing between calls. A file that does not open gives an empty result or -1 instead
 * of an error text, so callers have to check for that. The input, packet, frame and decoder are
 * held by owning wrappers, which release them on every return path.
 */
#include "tests/video/LibavProbe.h"

#include "video/libav/Libav.h"

namespace videotest {

// Takes the stream data from the headers and then reads the whole file to count the video packets.
// On failure the Probe keeps its defaults, with opened still false.
Probe ProbeFile(const std::string& path) {
    Probe probe;
    std::string error;
    const video::libav::Input input = video::libav::OpenInput(path, error);
    if (!input) {
        return probe;
    }
    probe.opened = true;
    probe.format = input->iformat->name;
    // libavformat gives the duration in units of 1/AV_TIME_BASE second, so 500000 becomes 0.5. An
    // unknown duration is reported as 0.
    probe.seconds =
        input->duration != AV_NOPTS_VALUE ? static_cast<double>(input->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream& stream = *input->streams[i];
        const AVCodecParameters& codec = *stream.codecpar;
        // An empty codec name means that no such stream has been seen yet, so the first video and
        // the first audio stream win and later ones are ignored.
        if (codec.codec_type == AVMEDIA_TYPE_VIDEO && probe.videoCodec.empty()) {
            probe.videoCodec = avcodec_get_name(codec.codec_id);
            probe.profile = codec.profile;
            probe.level = codec.level;
            probe.width = codec.width;
            probe.height = codec.height;
            probe.frameRate = av_q2d(stream.avg_frame_rate);
        } else if (codec.codec_type == AVMEDIA_TYPE_AUDIO && probe.audioCodec.empty()) {
            probe.audioCodec = avcodec_get_name(codec.codec_id);
            probe.audioProfile = codec.profile;
            probe.sampleRate = codec.sample_rate;
            probe.channels = codec.ch_layout.nb_channels;
        }
    }
    video::libav::Packet packet(av_packet_alloc());
    // Ends at the end of the file and on a read error alike, so a truncated file shows up as a
    // smaller count.
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (input->streams[packet->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            ++probe.videoPackets;
        }
        // The same packet is used for each read, so its data has to be released before the next
        // one.
        av_packet_unref(packet.get());
    }
    return probe;
}

std::vector<std::string> Packets(const std::string& path) {
    std::vector<std::string> packets;
    std::string error;
    const video::libav::Input input = video::libav::OpenInput(path, error);
    if (!input) {
        return packets;
    }
    video::libav::Packet packet(av_packet_alloc());
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        // The payload is taken with its length because it may contain zero bytes. The timestamp
        // stays in the stream's own time base, so two lists match only if that scale is the same
        // as well.
        packets.push_back(
            std::to_string(packet->stream_index) + ":" + std::to_string(packet->pts) + ":" +
            std::string(reinterpret_cast<const char*>(packet->data), static_cast<size_t>(packet->size)));
        av_packet_unref(packet.get());
    }
    return packets;
}

double MeanLuma(const std::string& path, double seconds) {
    std::string error;
    const video::libav::Input input = video::libav::OpenInput(path, error);
    if (!input) {
        return -1;
    }
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0) {
        return -1;
    }
    const video::libav::Codec decoder = video::libav::OpenDecoder(*input->streams[index], 1, error);
    if (!decoder) {
        return -1;
    }
    const AVStream& stream = *input->streams[index];
    // Turns seconds into ticks of the stream: with a time base of 1/12800, 0.5 seconds is tick
    // 6400.
    const int64_t target = static_cast<int64_t>(seconds / av_q2d(stream.time_base));
    video::libav::Packet packet(av_packet_alloc());
    video::libav::Frame frame(av_frame_alloc());
    // Becomes true once the file has no more packets; from then on the loop only collects the
    // frames the decoder still holds.
    bool draining = false;
    for (;;) {
        if (!draining) {
            if (av_read_frame(input.get(), packet.get()) < 0) {
                draining = true;
                // A null packet tells the decoder that the input is over. Without it the delayed
                // last frames would never come out, and a short clip or a single picture could end
                // without a frame.
                avcodec_send_packet(decoder.get(), nullptr);
            } else {
                if (packet->stream_index == index) {
                    avcodec_send_packet(decoder.get(), packet.get());
                }
                av_packet_unref(packet.get());
            }
        }
        const int got = avcodec_receive_frame(decoder.get(), frame.get());
        if (got == AVERROR_EOF) {
            // The decoder is empty and no frame reached the target, for example because `seconds`
            // lies past the end of the video.
            return -1;
        }
        // A decoder often needs several packets before it gives a frame, so having none yet just
        // means another round.
        if (got < 0) {
            continue;
        }
        // Earlier frames are decoded and dropped, since later ones may depend on them. A frame
        // without a timestamp is accepted as it is.
        if (frame->best_effort_timestamp != AV_NOPTS_VALUE && frame->best_effort_timestamp < target) {
            continue;
        }
        double sum = 0;
        for (int y = 0; y < frame->height; ++y) {
            for (int x = 0; x < frame->width; ++x) {
                // Rows are linesize bytes apart, which may be more than the width because of
                // padding, so the index must not use the width. Plane 0 holds the luma, read here
                // as one byte per pixel.
                sum += frame->data[0][y * frame->linesize[0] + x];
            }
        }
        return sum / (frame->width * frame->height);
    }
}

} // namespace videotest
