/*
 * Reads a video's facts from a host path, trying the MP4 boxes first and libavformat second. Both
 * ways fill the same VideoFacts, and a failure gives nullopt with the reason in the optional error
 * string. Facts from libavformat leave isMp4 and hasConsoleHeader false whatever the container, so
 * JudgeVideo answers them with kNotMp4.
 */
#include "video/VideoFacts.h"

#include "platform/linux/FileByteSource.h"
#include "platform/linux/OperationTexts.h"
#include "video/Libav.h"

#include <cerrno>
#include <cstring>

namespace video {

std::optional<VideoFacts> ReadFactsWithLibav(const std::string& hostPath, std::string* error) {
    std::string why;
    const libav::Input input = libav::OpenInput(hostPath, why);
    if (!input) {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    }
    // A negative index means no such stream. That is fatal for video below, while missing audio
    // just leaves the audio fields at their defaults.
    const int videoIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(input.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (videoIndex < 0) {
        if (error) {
            *error = "映像が含まれていません";
        }
        return std::nullopt;
    }
    VideoFacts facts;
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
    // Constrained Baseline, for instance, arrives as 578, which is 512 + 66; the mask leaves 66.
    // Other codecs' profiles are kept whole.
    if (picture.profile != FF_PROFILE_UNKNOWN) {
        // H.264's constrained flags ride above its profile_idc.
        facts.profile = picture.codec_id == AV_CODEC_ID_H264 ? picture.profile & 0xFF : picture.profile;
    }
    facts.level = picture.level == FF_LEVEL_UNKNOWN ? -1 : picture.level;
    facts.width = picture.width;
    facts.height = picture.height;
    // Falls back to the stream's base rate when no average is known. The check on den avoids
    // dividing by zero; 30000/1001 gives about 29.97.
    const AVRational rate = video.avg_frame_rate.num > 0 ? video.avg_frame_rate : video.r_frame_rate;
    facts.frameRate = rate.den > 0 ? av_q2d(rate) : 0;
    facts.videoBitrate = picture.bit_rate;
    if (audioIndex >= 0) {
        const AVCodecParameters& sound = *input->streams[audioIndex]->codecpar;
        facts.audioCodec = sound.codec_id == AV_CODEC_ID_AAC ? AudioCodec::kAac : AudioCodec::kOther;
        facts.audioCodecName = avcodec_get_name(sound.codec_id);
        if (sound.codec_id == AV_CODEC_ID_AAC && sound.profile != FF_PROFILE_UNKNOWN) {
            facts.audioObjectType = sound.profile + 1; // FFmpeg counts AAC's object types from 0
        }
        facts.sampleRate = sound.sample_rate;
        facts.channels = sound.ch_layout.nb_channels;
    }
    if (input->duration != AV_NOPTS_VALUE) {
        facts.durationSeconds = static_cast<double>(input->duration) / AV_TIME_BASE;
    }
    return facts;
}

// Opening the file here first gives a missing or unreadable file the system's reason.
std::optional<VideoFacts> ReadVideoFacts(const std::string& hostPath, std::string* error) {
    int openError = 0;
    auto source = platform::host::FileByteSource::Open(hostPath, &openError);
    if (!source) {
        if (error) {
            *error = platform::host::texts::ReasonOf(openError);
        }
        return std::nullopt;
    }
    // No facts from the boxes is not yet an error: libavformat gets its turn on the same path, and
    // any reason reported is then its own.
    if (auto facts = ReadMp4Facts(*source)) {
        return facts;
    }
    return ReadFactsWithLibav(hostPath, error);
}

} // namespace video
