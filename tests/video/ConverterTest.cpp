/*
 * Converts small generated clips with the real converter and checks what lands in the output
 * folder. The main path writes a source clip, converts it, then reads the result back through
 * libavformat, the title reader and the rules that judge whether a video will play. Other tests
 * cancel a conversion, occupy its target name or give it something that is no video, and look at
 * what remains. The last two work out frame sizes and frame rates without converting anything.
 * Sources and results lie in separate folders, so a listing of the output shows just what a
 * conversion left there.
 */
#include "video/Converter.h"

#include "platform/CodePage.h"
#include "platform/linux/CopyNames.h"
#include "platform/linux/FileByteSource.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/Clips.h"
#include "tests/fakes/OwnProcess.h"
#include "tests/fakes/TempDir.h"
#include "tests/video/LibavProbe.h"
#include "video/TitleWriter.h"
#include "video/Verdict.h"
#include "video/VideoFacts.h"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::vector<std::string> Names(const std::filesystem::path& folder) {
    return fakes::SortedNames(folder);
}

class ConverterTest : public ::testing::Test {
protected:
    std::filesystem::path Clip(const char* name, fakes::ClipSpec spec) {
        const auto path = m_temp.Path() / "source" / name;
        fakes::MakeClip(path, spec);
        return path;
    }

    // In force for the whole test, so that titles read back can be compared with the UTF-8
    // literals in this code.
    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    // Its initializer uses m_temp, so it has to stay declared after it.
    std::filesystem::path m_out = m_temp.MakeDir("out");
};

struct ConvertCase {
    const char* name;
    fakes::ClipSpec spec;
    int width;
    int height;
    double frameRate;
    const char* title;
};

// GoogleTest finds this by argument type and prints the row's name in messages; without it, it
// would dump the bytes of the struct.
void PrintTo(const ConvertCase& row, std::ostream* out) {
    *out << row.name;
}

class ConvertCaseTest : public ConverterTest, public ::testing::WithParamInterface<ConvertCase> {};

// The converted file read back by libavformat and by the title reader, and judged by the rules in the
// folder and under the name the console gives converted videos.
TEST_P(ConvertCaseTest, GivesWhatTheConsolePlays) {
    const ConvertCase& row = GetParam();
    const auto source = Clip("source.mkv", row.spec);
    // The target's name has nothing to do with the source's, so a title taken from the target file
    // would show up as a wrong title below.
    const auto target = m_out / "MAQ00001.MP4";
    std::vector<video::ConvertProgress> reports;
    video::ConvertRequest request;
    request.source = source.string();
    request.target = target.string();
    request.progress = [&](const video::ConvertProgress& progress) { reports.push_back(progress); };
    const video::ConvertResult result = video::ConvertVideo(request);
    ASSERT_TRUE(result.ok) << result.error;
    // The target is the sole file in the folder, so the temporary file the video was written under
    // is gone by the time ConvertVideo returns.
    EXPECT_EQ(Names(m_out), std::vector<std::string>{"MAQ00001.MP4"});

    const videotest::Probe probe = videotest::ProbeFile(target.string());
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.videoCodec, "h264");
    EXPECT_EQ(probe.profile, 77); // Main
    EXPECT_EQ(probe.level, 21);
    EXPECT_EQ(probe.width, row.width);
    EXPECT_EQ(probe.height, row.height);
    EXPECT_NEAR(probe.frameRate, row.frameRate, 0.05);
    EXPECT_EQ(probe.audioCodec, "aac");
    EXPECT_EQ(probe.audioProfile, 1); // LC, as FFmpeg counts
    EXPECT_EQ(probe.sampleRate, 48000);
    EXPECT_EQ(probe.channels, 2);
    // Sound and picture both come in whole frames, so the length can't match to the millisecond.
    EXPECT_NEAR(probe.seconds, row.spec.seconds, 0.15);

    auto file = platform::host::FileByteSource::Open(target.string());
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadVideoTitle(*file), std::string(row.title) + ".MP4");

    const auto facts = video::ReadVideoFacts(target.string());
    ASSERT_TRUE(facts);
    // The rules judge a video by its folder and name as well as its contents. The file really lies
    // in the test's output folder, so the placement it would have on the stick is given by hand.
    const video::Verdict verdict =
        video::JudgeVideo(*facts, video::Placement{"MP_ROOT\\100ANV01", "MAQ00001.MP4"});
    EXPECT_TRUE(verdict.WillPlay()) << verdict.Text();

    // At least one report must come, the last one must reach the total exactly, and no report may
    // fall behind the one before it; a progress bar fed from these would otherwise jump back or
    // stop short.
    ASSERT_FALSE(reports.empty());
    EXPECT_GT(reports.back().totalMicroseconds, 0);
    EXPECT_EQ(reports.back().doneMicroseconds, reports.back().totalMicroseconds);
    for (size_t i = 1; i < reports.size(); ++i) {
        EXPECT_LE(reports[i - 1].doneMicroseconds, reports[i].doneMicroseconds);
    }
}

// Builds a two-second Matroska clip. An empty audio codec means no sound track, and an empty title
// leaves the clip without one, so the converter has to fall back on the file's name.
fakes::ClipSpec Source(int width, int height, std::string rate, std::string audio, int sampleRate,
                       int channels, std::string title) {
    fakes::ClipSpec spec;
    spec.width = width;
    spec.height = height;
    spec.rate = std::move(rate);
    spec.seconds = 2;
    spec.videoOptions = {"-profile:v", "high", "-preset", "ultrafast"};
    spec.audioCodec = std::move(audio);
    spec.sampleRate = sampleRate;
    spec.channels = channels;
    spec.format = "matroska";
    spec.title = std::move(title);
    return spec;
}

// The expected size, rate and title differ from row to row, while the codecs, the 48 kHz and the
// two channels are the same for all three, so those are checked in the test body and not listed
// here.
INSTANTIATE_TEST_SUITE_P(
    Sources, ConvertCaseTest,
    ::testing::Values(
        // Wide, 60 frames a second, mono at 44.1 kHz, a title of its own.
        ConvertCase{"Wide60", Source(640, 360, "60", "aac", 44100, 1, "海の動画"), 368, 208, 30, "海の動画"},
        // 4:3 at 25 frames, six channels, no title: the file's name.
        ConvertCase{"FourThirds25", Source(400, 300, "25", "ac3", 48000, 6, ""), 320, 240, 25, "source"},
        // No sound at all: the console still gets a (silent) sound track.
        ConvertCase{"Silent", Source(320, 180, "30000/1001", "", 0, 0, "quiet"), 368, 208, 29.97, "quiet"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConverterTest, PicturePaddedNotStretched) {
    // A 2:1 source in the wide frame: bars above and below, the picture's middle unchanged in brightness.
    fakes::ClipSpec spec;
    spec.width = 400;
    spec.height = 200;
    spec.seconds = 0.5;
    spec.pattern = "color=c=white:size=400x200:rate=30";
    const auto source = Clip("white.mp4", spec);
    const auto target = m_out / "MAQ00001.MP4";
    video::ConvertRequest request;
    request.source = source.string();
    request.target = target.string();
    ASSERT_TRUE(video::ConvertVideo(request).ok);
    // 368 wide, the picture 368×184 in a 368×208 frame: 12 black lines above and below.
    const double mean = videotest::MeanLuma(target.string(), 0.2);
    // White is 235 and black 16 in video range, so the mean should be (184 * 235 + 24 * 16) / 208,
    // about 209.7. A picture stretched over the whole frame would give 235, far outside the
    // tolerance of 4.
    EXPECT_NEAR(mean, (184.0 * 235 + 24.0 * 16) / 208, 4.0);
}

// A console video keeps the title the console shows, not the muxer's English one.
TEST_F(ConverterTest, ConsoleVideoKeepsItsTitle) {
    fakes::ClipSpec spec;
    spec.seconds = 0.5;
    spec.format = "psp";
    spec.title = "english";
    const auto source = Clip("M4V00001.MP4", spec);
    // The clip now carries two titles: "english" from the muxer and this one, written the way the
    // console reads it. The converter must prefer this one.
    ASSERT_TRUE(video::SetVideoTitle(source.string(), u"日本の題名"));
    const auto target = m_out / "MAQ00001.MP4";
    video::ConvertRequest request;
    request.source = source.string();
    request.target = target.string();
    ASSERT_TRUE(video::ConvertVideo(request).ok);
    auto file = platform::host::FileByteSource::Open(target.string());
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadVideoTitle(*file), "日本の題名.MP4");
}

TEST_F(ConverterTest, CancelLeavesNothingBehind) {
    fakes::ClipSpec spec = Source(640, 360, "30", "aac", 48000, 2, "t");
    // Longer than the other clips, since the conversion has to be still running when Cancel is
    // called after the first report.
    spec.seconds = 4;
    const auto source = Clip("long.mkv", spec);
    // Atomic because the conversion reports from its own thread while this one waits. It is
    // declared before the conversion, so it outlives the callback that refers to it.
    std::atomic<bool> progressed{false};
    video::ConvertRequest request;
    request.source = source.string();
    request.target = (m_out / "MAQ00001.MP4").string();
    request.progress = [&](const video::ConvertProgress&) { progressed = true; };
    video::Conversion conversion(request);
    while (!progressed) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    conversion.Cancel();
    // The folder is looked at after Wait, because Cancel merely asks for the stop; the unfinished
    // file is gone once the result is there.
    const video::ConvertResult result = conversion.Wait();
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(Names(m_out).empty());
}

// The video is written under the copy's temporary name, which no listing shows, and a killed run's
// leftover there is swept as a killed copy's is.
TEST_F(ConverterTest, WritesUnderTheCopysTemporaryNameAndSweepsLeftovers) {
    // The name carries the number of a process that has already ended, which marks the file as
    // abandoned. A file of a running process would have to be left alone.
    const std::string leftover = ".kolva-copy-" + std::to_string(fakes::EndedProcess()) + "-1.part";
    m_temp.WriteFile("out/" + leftover, "left by a killed conversion");
    const auto source = Clip("short.mkv", Source(320, 240, "30", "aac", 48000, 2, "t"));
    std::vector<std::string> seen;
    video::ConvertRequest request;
    request.source = source.string();
    request.target = (m_out / "MAQ00001.MP4").string();
    // Lists the folder in the middle of the conversion, at each progress report, so the names
    // collected are those that exist while the video is being written.
    request.progress = [&](const video::ConvertProgress&) {
        for (const std::string& name : Names(m_out)) {
            seen.push_back(name);
        }
    };
    const video::ConvertResult result = video::ConvertVideo(request);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(Names(m_out), std::vector<std::string>{"MAQ00001.MP4"});
    ASSERT_FALSE(seen.empty());
    // The leftover must be swept before the first report, and the final name must not appear while
    // the video is unfinished: each name seen has to be a temporary one of this very process.
    for (const std::string& name : seen) {
        EXPECT_NE(name, leftover);
        EXPECT_TRUE(platform::host::IsOwnTemporaryName(name)) << name;
    }
}

TEST_F(ConverterTest, CancelledByTheCallersQuestion) {
    const auto source = Clip("short.mkv", Source(320, 240, "30", "aac", 48000, 2, "t"));
    video::ConvertRequest request;
    request.source = source.string();
    request.target = (m_out / "MAQ00001.MP4").string();
    // Says yes from the first time it is asked. This is the other way to cancel, for callers that
    // use the blocking ConvertVideo and have no Conversion object to call Cancel on.
    request.cancelled = [] { return true; };
    const video::ConvertResult result = video::ConvertVideo(request);
    EXPECT_TRUE(result.cancelled);
    EXPECT_TRUE(Names(m_out).empty());
}

TEST_F(ConverterTest, NeverReplacesAFileOfTheTargetsName) {
    const auto source = Clip("short.mkv", Source(320, 240, "30", "aac", 48000, 2, "t"));
    // A short text stands in for the existing video, so a single changed byte would show. The
    // refusal must come with an error text and leave no temporary file beside it.
    const auto target = m_temp.WriteFile("out/MAQ00001.MP4", "someone else's video");
    video::ConvertRequest request;
    request.source = source.string();
    request.target = target.string();
    const video::ConvertResult result = video::ConvertVideo(request);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_EQ(fakes::ReadBytes(target), "someone else's video");
    EXPECT_EQ(Names(m_out), std::vector<std::string>{"MAQ00001.MP4"});
}

TEST_F(ConverterTest, SourceThatIsNoVideoIsRefused) {
    const auto source = m_temp.WriteFile("notes.txt", "not a video");
    video::ConvertRequest request;
    request.source = source.string();
    request.target = (m_out / "MAQ00001.MP4").string();
    const video::ConvertResult result = video::ConvertVideo(request);
    EXPECT_FALSE(result.ok);
    // A refused source is an error and not a cancel, so that a caller can tell the two apart.
    EXPECT_FALSE(result.cancelled);
    EXPECT_TRUE(Names(m_out).empty());
}

TEST(ConvertFrameTest, AspectKeptInTheFrameThatListsEverywhere) {
    struct Row {
        int width, height, sarNum, sarDen;
        int frameWidth, frameHeight, pictureWidth, pictureHeight;
    };
    // One side of the picture fills the frame and the other follows from the display aspect, taken
    // to an even number. 720x576 at 16:11 is 1.818:1, and 368 / 1.818 = 202.4 gives 202; 1920x800
    // is 2.4:1, and 368 / 2.4 = 153.3 gives 154. The portrait source fills the height instead: 240
    // * 9 / 16 = 135 gives 136.
    const Row rows[] = {
        {1920, 1080, 1, 1, 368, 208, 368, 208}, // 16:9 rounds to the frame
        {640, 480, 1, 1, 320, 240, 320, 240},
        {720, 576, 16, 11, 368, 208, 368, 202}, // anamorphic PAL, 1.82:1
        {720, 576, 12, 11, 320, 240, 320, 234}, // PAL, 1.36:1
        {1920, 800, 1, 1, 368, 208, 368, 154},  // 2.4:1: bars above and below
        {1080, 1920, 1, 1, 320, 240, 136, 240}, // portrait: bars left and right
    };
    for (const Row& row : rows) {
        const video::ConvertFrame frame =
            video::ConvertFrameFor(row.width, row.height, row.sarNum, row.sarDen);
        EXPECT_EQ(frame.width, row.frameWidth) << row.width << "x" << row.height;
        EXPECT_EQ(frame.height, row.frameHeight) << row.width << "x" << row.height;
        EXPECT_EQ(frame.pictureWidth, row.pictureWidth) << row.width << "x" << row.height;
        EXPECT_EQ(frame.pictureHeight, row.pictureHeight) << row.width << "x" << row.height;
        // 76800 is 320 * 240; the wide frame, 368 * 208 = 76544, stays just below it.
        EXPECT_LE(frame.width * frame.height, 76800);
    }
}

TEST(ConvertRateTest, AtMostThirtyByWholeDivisions) {
    // The rate is divided by the smallest whole number that brings it to 30 or less, so frames are
    // dropped evenly. 144 needs 5, since 144 / 4 is still 36, and becomes 28.8. The fraction is
    // kept exact, as in 60000/1001 to 30000/1001, and an unknown rate of 0/0 counts as 30.
    const std::pair<video::Rate, video::Rate> rows[] = {
        {{30, 1}, {30, 1}},
        {{24000, 1001}, {24000, 1001}},
        {{60000, 1001}, {30000, 1001}},
        {{50, 1}, {25, 1}},
        {{120, 1}, {30, 1}},
        {{144, 1}, {144, 5}},
        {{0, 0}, {30, 1}},
    };
    for (const auto& [source, expected] : rows) {
        const video::Rate rate = video::ConvertRateFor(source);
        EXPECT_EQ(rate.num, expected.num) << source.num << "/" << source.den;
        EXPECT_EQ(rate.den, expected.den) << source.num << "/" << source.den;
    }
}

} // namespace
