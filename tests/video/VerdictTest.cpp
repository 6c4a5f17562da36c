/*
 * Checks the rules that decide whether a video plays, and the words they are reported in. A row of
 * the table starts from facts that should pass, changes a few of them, and lists the reasons
 * JudgeVideo must then give. The location of a row goes through PlacementOfLocation first, so
 * folder and name rules are tested on the same path as real locations. The tests after the table
 * fix the exact Japanese text, the splitting of a location and the pattern of accepted file names.
 */
#include "video/Verdict.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using video::Reason;

// The baseline must draw no reason at all, because the rows of the table change it and expect only
// the reasons their change brings. Its 368×208 picture has 76,544 pixels, just within the 76,800
// that the text test below quotes as the limit.
video::VideoFacts ConsoleAvc() {
    video::VideoFacts facts;
    facts.isMp4 = true;
    facts.container = "mp4";
    facts.videoCodec = video::VideoCodec::kH264;
    facts.videoCodecName = "h264";
    facts.profile = video::kH264Main;
    facts.level = 21;
    facts.width = 368;
    facts.height = 208;
    facts.frameRate = 29.97;
    facts.videoBitrate = 500000;
    facts.audioCodec = video::AudioCodec::kAac;
    facts.audioObjectType = video::kAacLowComplexity;
    facts.sampleRate = 48000;
    facts.channels = 2;
    facts.hasConsoleHeader = true;
    return facts;
}

struct VerdictCase {
    const char* name;
    video::VideoFacts facts;
    const char* location; ///< nullptr: not on the stick
    // Empty means the video must be accepted, so a row without reasons also checks WillPlay.
    std::set<Reason> reasons;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// VerdictCase. Without it a failing row would be shown as raw bytes.
void PrintTo(const VerdictCase& row, std::ostream* out) {
    *out << row.name;
}

class VerdictTest : public ::testing::TestWithParam<VerdictCase> {};

TEST_P(VerdictTest, GivesEachReasonOnce) {
    const VerdictCase& row = GetParam();
    // Stays empty for a null location, and such rows expect no folder or name reason.
    std::optional<video::Placement> placement;
    if (row.location) {
        placement = video::PlacementOfLocation(row.location);
    }
    const video::Verdict verdict = video::JudgeVideo(row.facts, placement);
    // A multiset keeps duplicates, so a reason given twice fails against the expected set, where
    // each reason occurs once. A plain set would hide the repetition.
    std::multiset<Reason> got;
    for (const auto& reason : verdict.reasons) {
        got.insert(reason.reason);
        EXPECT_FALSE(reason.text.empty());
    }
    EXPECT_EQ(got, std::multiset<Reason>(row.reasons.begin(), row.reasons.end())) << verdict.Text();
    EXPECT_EQ(verdict.WillPlay(), row.reasons.empty());
}

// Each call builds its own baseline, so a change made for one row cannot leak into another.
template <class Change> video::VideoFacts With(Change change) {
    video::VideoFacts facts = ConsoleAvc();
    change(facts);
    return facts;
}

video::VideoFacts Mpeg4() {
    return With([](auto& f) {
        f.videoCodec = video::VideoCodec::kMpeg4Part2;
        f.profile = video::kMpeg4Simple;
        // No reason is expected for a level of -1, so an unknown level must not count as too high.
        // The 320×240 below is exactly 76,800 pixels, which tests that the limit itself is still
        // allowed.
        f.level = -1;
        f.width = 320;
        f.height = 240;
    });
}

INSTANTIATE_TEST_SUITE_P(
    Formats, VerdictTest,
    ::testing::Values(
        VerdictCase{"ConvertedAvcInItsFolder", ConsoleAvc(), "P:\\MP_ROOT\\100ANV01\\MAQ00001.MP4", {}},
        VerdictCase{"AvcWhereCopiesGo",
                    ConsoleAvc(),
                    "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4",
                    {Reason::kFolder, Reason::kName}},
        VerdictCase{"AvcNotOnTheStick", ConsoleAvc(), nullptr, {}},
        VerdictCase{"Mpeg4SimpleInItsFolder", Mpeg4(), "P:\\MP_ROOT\\100MNV01\\M4V00042.mp4", {}},
        VerdictCase{"Mpeg4UnderAnotherName", Mpeg4(), "P:\\MP_ROOT\\100MNV01\\holiday.MP4", {Reason::kName}},
        VerdictCase{"Mpeg4AdvancedSimple",
                    With([](auto& f) {
                        // Replaces the whole AVC baseline that With passes in, so that the profile
                        // is the one difference from a good MPEG-4 video.
                        f = Mpeg4();
                        f.profile = video::kMpeg4AdvancedSimple;
                    }),
                    nullptr,
                    {Reason::kProfile}},
        VerdictCase{"Mpeg4InTheAvcFolder", Mpeg4(), "P:\\MP_ROOT\\100ANV01\\M4V00001.MP4", {Reason::kFolder}},
        VerdictCase{"PhoneVideo1080p",
                    With([](auto& f) {
                        // Eight rules are broken at once and all must be reported, not just the
                        // first. Width and height together give one frame size reason, and the
                        // location is right for AVC, so no folder or name reason joins them.
                        f.profile = video::kH264High;
                        f.level = 40;
                        f.width = 1920;
                        f.height = 1080;
                        f.frameRate = 59.94;
                        f.videoBitrate = 16000000;
                        f.audioCodec = video::AudioCodec::kOther;
                        f.audioCodecName = "ac3";
                        f.channels = 6;
                        f.hasConsoleHeader = false;
                    }),
                    "P:\\MP_ROOT\\100ANV01\\MAQ00001.MP4",
                    {Reason::kProfile, Reason::kLevel, Reason::kFrameSize, Reason::kFrameRate,
                     Reason::kBitrate, Reason::kAudioCodec, Reason::kChannels, Reason::kHeaderMissing}},
        VerdictCase{"HevcMatroska",
                    With([](auto& f) {
                        // The profile, level and missing header differ from the baseline too, yet
                        // only container and codec are expected: details that belong to a playable
                        // format are not judged for another one.
                        f.isMp4 = false;
                        f.container = "matroska,webm";
                        f.videoCodec = video::VideoCodec::kHevc;
                        f.profile = 1;
                        f.level = 90;
                        f.hasConsoleHeader = false;
                    }),
                    nullptr,
                    {Reason::kNotMp4, Reason::kVideoCodec}},
        VerdictCase{"FullScreenAvc",
                    With([](auto& f) {
                        // 480×272 is 130,560 pixels: it fits the outer bounds but exceeds the
                        // 76,800 pixels, so both limits have to be tested.
                        f.width = 480;
                        f.height = 272;
                    }),
                    nullptr,
                    {Reason::kFrameSize}},
        VerdictCase{"Level30", With([](auto& f) { f.level = 30; }), nullptr, {Reason::kLevel}},
        VerdictCase{"HighEfficiencyAacAt96k",
                    With([](auto& f) {
                        // The codec is still AAC here; the object type alone must bring the audio
                        // codec reason.
                        f.audioObjectType = 5;
                        f.sampleRate = 96000;
                    }),
                    nullptr,
                    {Reason::kAudioCodec, Reason::kSampleRate}},
        VerdictCase{
            "SilentVideoPlays", With([](auto& f) { f.audioCodec = video::AudioCodec::kNone; }), nullptr, {}},
        VerdictCase{"NoPicture",
                    With([](auto& f) { f.videoCodec = video::VideoCodec::kNone; }),
                    nullptr,
                    {Reason::kNoVideo}}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixes the order of the reasons, the "; " between them and the number format: 4052000 bits per
// second are shown as 4,052 kbps.
TEST(VerdictTextTest, ReasonsAreJapaneseAndJoined) {
    video::VideoFacts facts = ConsoleAvc();
    facts.width = 1280;
    facts.height = 720;
    facts.videoBitrate = 4052000;
    const video::Verdict verdict = video::JudgeVideo(facts, std::nullopt);
    EXPECT_EQ(verdict.Text(), "画面サイズが 1280×720 です (76,800 画素、480×272 の内まで); "
                              "映像のビットレートが 4,052 kbps です (768 kbps まで)");
}

// A file in the root of the drive has an empty folder, without a leftover backslash.
TEST(PlacementTest, SplitsFolderAndNameWithoutTheDrive) {
    const auto placement = video::PlacementOfLocation("P:\\MP_ROOT\\100MNV01\\M4V00001.MP4");
    EXPECT_EQ(placement.folder, "MP_ROOT\\100MNV01");
    EXPECT_EQ(placement.name, "M4V00001.MP4");
    const auto root = video::PlacementOfLocation("P:\\M4V00001.MP4");
    EXPECT_EQ(root.folder, "");
    EXPECT_EQ(root.name, "M4V00001.MP4");
}

// The case of the prefix counts but that of the extension does not, and four or six digits are
// refused as firmly as a wrong prefix.
TEST(PlacementTest, ConsoleNamesAreThePrefixFiveDigitsAndMp4) {
    EXPECT_TRUE(video::IsConsoleVideoName("MAQ00001.MP4", "MAQ"));
    EXPECT_TRUE(video::IsConsoleVideoName("MAQ99999.mp4", "MAQ"));
    EXPECT_FALSE(video::IsConsoleVideoName("maq00001.MP4", "MAQ"));
    EXPECT_FALSE(video::IsConsoleVideoName("MAQ0001.MP4", "MAQ"));
    EXPECT_FALSE(video::IsConsoleVideoName("MAQ000001.MP4", "MAQ"));
    EXPECT_FALSE(video::IsConsoleVideoName("MAQ00001.THM", "MAQ"));
    EXPECT_FALSE(video::IsConsoleVideoName("M4V00001.MP4", "MAQ"));
}

} // namespace
