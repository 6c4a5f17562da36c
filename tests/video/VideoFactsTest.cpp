/*
 * Checks what is read out of video files, in two ways. The table encodes small real clips, reads
 * them with ReadVideoFacts and compares the result with what the clip was made from; for MP4 the
 * libavformat reader is run on the same file and has to agree. The byte tests build boxes by hand
 * in memory and give them to ReadMp4Facts, which reaches damaged or odd files that no encoder
 * would write.
 */
#include "video/VideoFacts.h"

#include "platform/ByteSource.h"
#include "tests/fakes/Clips.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>

namespace {

using video::AudioCodec;
using video::VideoCodec;

// The clip to make and the facts expected from it. Video bit rate and audio object type have no
// column: the encoder decides the one, and both are checked only by comparing the two readers.
struct FactsCase {
    const char* name;
    fakes::ClipSpec spec;
    bool mp4;
    VideoCodec codec;
    int profile;
    int level;
    int width;
    int height;
    double frameRate;
    AudioCodec audio;
    int sampleRate;
    int channels;
    bool header;
};

void PrintTo(const FactsCase& row, std::ostream* out) {
    *out << row.name;
}

class VideoFactsTest : public ::testing::TestWithParam<FactsCase> {};

// Each clip read by the box reader (MP4) or libavformat (others), and for MP4 also by libavformat,
// which must agree on what the rules ask.
TEST_P(VideoFactsTest, ReadsWhatTheClipIsMadeOf) {
    const FactsCase& row = GetParam();
    fakes::TempDir temp;
    // The name has no extension, so the container has to be recognised from the content.
    const auto path = temp.Path() / "clip";
    fakes::MakeClip(path, row.spec);
    std::string error;
    const auto facts = video::ReadVideoFacts(path.string(), &error);
    // The checks below dereference the facts, so the test must stop here when there are none.
    ASSERT_TRUE(facts) << error;
    EXPECT_EQ(facts->isMp4, row.mp4);
    EXPECT_EQ(facts->videoCodec, row.codec);
    EXPECT_EQ(facts->profile, row.profile);
    EXPECT_EQ(facts->level, row.level);
    EXPECT_EQ(facts->width, row.width);
    EXPECT_EQ(facts->height, row.height);
    // The tolerance covers rates that are no round number: 30000/1001 is 29.97003, while the table
    // says 29.97.
    EXPECT_NEAR(facts->frameRate, row.frameRate, 0.05);
    EXPECT_EQ(facts->audioCodec, row.audio);
    EXPECT_EQ(facts->sampleRate, row.sampleRate);
    EXPECT_EQ(facts->channels, row.channels);
    EXPECT_EQ(facts->hasConsoleHeader, row.header);
    // A clip ends on a whole frame, which lasts 0.04 s at 25 frames a second, so the length need
    // not match exactly.
    EXPECT_NEAR(facts->durationSeconds, row.spec.seconds, 0.1);
    if (row.mp4) {
        const auto libav = video::ReadFactsWithLibav(path.string());
        ASSERT_TRUE(libav);
        EXPECT_EQ(libav->videoCodec, facts->videoCodec);
        EXPECT_EQ(libav->profile, facts->profile);
        // The MPEG-4 Part 2 row expects -1 for the level, so the two readers are held to the same
        // level for H.264 only.
        if (facts->videoCodec == VideoCodec::kH264) {
            EXPECT_EQ(libav->level, facts->level);
        }
        EXPECT_EQ(libav->width, facts->width);
        EXPECT_EQ(libav->height, facts->height);
        EXPECT_EQ(libav->sampleRate, facts->sampleRate);
        EXPECT_EQ(libav->channels, facts->channels);
        // The object type belongs to AAC; the silent clip has none to compare.
        if (facts->audioCodec == AudioCodec::kAac) {
            EXPECT_EQ(libav->audioObjectType, facts->audioObjectType);
        }
        // The bit rate from the sample sizes against libavformat's from the same table.
        EXPECT_NEAR(static_cast<double>(facts->videoBitrate), static_cast<double>(libav->videoBitrate),
                    0.02 * static_cast<double>(libav->videoBitrate) + 1000);
    }
}

// The defaults give stereo AAC at 48000 Hz. An empty audio codec makes a silent clip: the rate and
// channel count stay set in the spec, but the facts must then report 0 for both.
fakes::ClipSpec Spec(int width, int height, std::string rate, std::string codec,
                     std::vector<std::string> options, std::string format, std::string audio = "aac",
                     int sampleRate = 48000, int channels = 2) {
    fakes::ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.rate = std::move(rate);
    spec.videoCodec = std::move(codec);
    spec.videoOptions = std::move(options);
    spec.format = std::move(format);
    spec.audioCodec = std::move(audio);
    spec.sampleRate = sampleRate;
    spec.channels = channels;
    spec.title = "clip";
    return spec;
}

// Only the clip muxed as "psp" is expected to have the console header; the plain "mp4" ones show
// that an ordinary MP4 lacks it. Rows that pass no level rely on the encoder's choice: 640×360 at
// 60 frames a second is 40×23 macroblocks, or 55,200 a second, which needs level 3.1, written as
// 31. Changing the size or rate of such a row can therefore change its level too.
INSTANTIATE_TEST_SUITE_P(
    Clips, VideoFactsTest,
    ::testing::Values(
        FactsCase{"ConsoleMp4",
                  Spec(320, 240, "30", "libx264", {"-profile:v", "main", "-level", "21"}, "psp"), true,
                  VideoCodec::kH264, 77, 21, 320, 240, 30, AudioCodec::kAac, 48000, 2, true},
        FactsCase{"HighProfileHd",
                  Spec(640, 360, "60", "libx264", {"-profile:v", "high"}, "mp4", "aac", 44100, 1), true,
                  VideoCodec::kH264, 100, 31, 640, 360, 60, AudioCodec::kAac, 44100, 1, false},
        FactsCase{"Mpeg4Simple", Spec(320, 240, "25", "mpeg4", {}, "mp4"), true, VideoCodec::kMpeg4Part2,
                  video::kMpeg4Simple, -1, 320, 240, 25, AudioCodec::kAac, 48000, 2, false},
        FactsCase{"HevcMatroska",
                  Spec(640, 360, "30", "libx265", {"-x265-params", "log-level=none", "-preset", "ultrafast"},
                       "matroska", "libopus", 48000, 2),
                  false, VideoCodec::kHevc, 1, 63, 640, 360, 30, AudioCodec::kOther, 48000, 2, false},
        FactsCase{"SilentMp4", Spec(480, 272, "30000/1001", "libx264", {"-profile:v", "main"}, "mp4", ""),
                  true, VideoCodec::kH264, 77, 21, 480, 272, 29.97, AudioCodec::kNone, 0, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Boxes that are no MP4 file, or a damaged one, give no facts or only what could be read, never a crash.
TEST(Mp4FactsBytesTest, NoMovieBoxGivesNothing) {
    // An empty file, plain text, and an MP4 with its type and data boxes but no moov: the last
    // shows that a valid start is not enough.
    for (const std::string& bytes : {std::string(), std::string("not a video at all"),
                                     fakes::BuildFtyp() + fakes::Box("mdat", std::string(32, '\0'))}) {
        platform::MemoryByteSource source(bytes);
        EXPECT_FALSE(video::ReadMp4Facts(source));
    }
}

TEST(Mp4FactsBytesTest, TitledVideoWithoutTracksHasTheHeaderAndNoPicture) {
    // A moov without tracks still counts as a readable movie, so facts come back with the codec
    // left at kNone.
    platform::MemoryByteSource source(fakes::BuildPspMp4(u"title"));
    const auto facts = video::ReadMp4Facts(source);
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->hasConsoleHeader);
    EXPECT_EQ(facts->videoCodec, VideoCodec::kNone);
}

TEST(Mp4FactsBytesTest, UuidOfAnotherKindIsNoHeader) {
    // The uuid box holds a title list as a real header would, but its 16-byte id is all 'x'. A
    // reader that went by the content instead of the id would report a header here.
    const std::string moov =
        fakes::Box("moov", fakes::Box("mvhd", std::string(100, '\0')) +
                               fakes::UuidBox(std::string(16, 'x'),
                                              fakes::MtdtBox({fakes::MtdtEntry(1, 0x2A0E, u"t")}, 1)));
    platform::MemoryByteSource source(fakes::BuildFtyp() + moov);
    const auto facts = video::ReadMp4Facts(source);
    ASSERT_TRUE(facts);
    EXPECT_FALSE(facts->hasConsoleHeader);
}

// A sample size table claiming far more bytes than a second can hold gives a bounded rate, not an
// overflow (found by the fuzzer).
TEST(Mp4FactsBytesTest, AbsurdSampleSizesGiveABoundedRate) {
    using fakes::BigEndian;
    using fakes::Box;
    // Adds the four bytes of version and flags that these box types start with; without them every
    // field after would be read from the wrong offset.
    auto full = [](std::string_view type, const std::string& payload) {
        return Box(type, std::string(4, '\0') + payload);
    };
    // Width and height sit 24 bytes into the sample entry, and the 50 bytes after them fill up its
    // fixed part of 78 bytes.
    const std::string avc1 =
        Box("avc1", std::string(24, '\0') + BigEndian(320, 2) + BigEndian(240, 2) + std::string(50, '\0'));
    // A common sample size needs no table of entries, so a few bytes can claim 0xFFFFFFFF samples
    // of 0xFFFFFFFF bytes: about 1.8e19 bytes, or 1.5e20 bits, beyond what int64_t can hold.
    const std::string stbl =
        Box("stbl", full("stsd", BigEndian(1, 4) + avc1) +
                        full("stsz", BigEndian(0xFFFFFFFF, 4) + BigEndian(0xFFFFFFFF, 4)));
    // A time scale of 1000000 and a duration of 1 make the track one microsecond long, which
    // raises the claimed rate by another factor of a million.
    const std::string mdia = Box(
        "mdia",
        full("mdhd", std::string(8, '\0') + BigEndian(1000000, 4) + BigEndian(1, 4) + std::string(4, '\0')) +
            full("hdlr", std::string(4, '\0') + "vide" + std::string(13, '\0')) + Box("minf", stbl));
    platform::MemoryByteSource source(fakes::BuildFtyp() + Box("moov", Box("trak", mdia)));
    const auto facts = video::ReadMp4Facts(source);
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->width, 320);
    EXPECT_GT(facts->videoBitrate, 0);
    // The rate must stay positive as well: a wrapped product could come out negative or zero.
    EXPECT_LE(facts->videoBitrate, static_cast<int64_t>(1e15));
}

} // namespace
