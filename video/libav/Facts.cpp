/*
 * Gathers a video's facts through libavformat alone, as the reader that the module's function
 * table points to. Success is the return value; facts and error belong to the caller. The input
 * closes itself on every return, so whatever is kept must be copied into facts before then.
 */
#include "video/libav/Libav.h"
#include "video/libav/Work.h"

namespace video::libav {

bool ReadFacts(const std::string& hostPath, VideoFacts& facts, std::string& error) {
    const Input input = OpenInput(hostPath, error);
    if (!input) {
        return false;
    }
    const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Both failure returns come before facts is touched, so the caller's earlier values survive a
    // failed read.
    if (videoIndex < 0) {
        error = "映像が含まれていません";
        return false;
    }
    // Starts from the defaults, so that fields not set below, such as the audio ones of a silent
    // video, do not keep values from an earlier read.
    facts = VideoFacts{};
    facts.container = input->iformat->name;
    const AVStream& video = *input->streams[videoIndex];
    const AVCodecParameters& picture = *video.codecpar;
    switch (picture.codec_id) {
    case AV_CODEC_ID_H264:
        facts.videoCodec = VideoCodec::kH264;
        break;
    case AV_CODEC_ID_MPEG4:
        facts.videoCodec = VideoCodec::kMpeg4Part2;
        break;
    case AV_CODEC_ID_HEVC:
        facts.videoCodec = VideoCodec::kHevc;
        break;
    default:
        facts.videoCodec = VideoCodec::kOther;
    }
    facts.videoCodecName = avcodec_get_name(picture.codec_id);
    if (picture.profile != FF_PROFILE_UNKNOWN) {
        // H.264's constrained flags ride above its profile_idc.
        facts.profile = picture.codec_id == AV_CODEC_ID_H264 ? picture.profile & 0xFF : picture.profile;
    }
    // FFmpeg's own marker for an unknown level becomes -1, the value VideoFacts uses for it.
    facts.level = picture.level == FF_LEVEL_UNKNOWN ? -1 : picture.level;
    facts.width = picture.width;
    facts.height = picture.height;
    const AVRational rate = video.avg_frame_rate.num > 0 ? video.avg_frame_rate : video.r_frame_rate;
    facts.frameRate = rate.den > 0 ? av_q2d(rate) : 0;
    facts.videoBitrate = picture.bit_rate;
    if (audioIndex >= 0) {
        const AVCodecParameters& sound = *input->streams[audioIndex]->codecpar;
        facts.audioCodec = sound.codec_id == AV_CODEC_ID_AAC ? AudioCodec::kAac : AudioCodec::kOther;
        facts.audioCodecName = avcodec_get_name(sound.codec_id);
        if (sound.codec_id == AV_CODEC_ID_AAC && sound.profile != FF_PROFILE_UNKNOWN) {
            // Low Complexity is 1 in FFmpeg, so it becomes 2, which is kAacLowComplexity.
            facts.audioObjectType = sound.profile + 1; // FFmpeg counts AAC's object types from 0
        }
        facts.sampleRate = sound.sample_rate;
        facts.channels = sound.ch_layout.nb_channels;
    }
    if (input->duration != AV_NOPTS_VALUE) {
        // The duration counts microseconds, and the cast comes before the division to keep the
        // fraction: 12,500,000 gives 12.5.
        facts.durationSeconds = static_cast<double>(input->duration) / AV_TIME_BASE;
    }
    return true;
}

} // namespace video::libav
