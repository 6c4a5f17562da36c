/*
 * Makes thumbnails from generated clips and checks the picture, the handling of an existing file
 * and the failure on a file without video. The pictures are read back with the libav probe and not
 * with the thumbnail code itself. Each test ends by listing its folder, so a temporary file left
 * behind fails it on success and on failure alike.
 */
#include "video/Thumbnail.h"

#include "tests/fakes/Clips.h"
#include "tests/fakes/TempDir.h"
#include "tests/video/LibavProbe.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

class ThumbnailTest : public ::testing::Test {
protected:
    // New for each test, so the folder listings can name exactly the files expected.
    fakes::TempDir m_temp;
};

// A clip that is black for its first second and bright after: the thumbnail shows the bright part.
TEST_F(ThumbnailTest, RepresentativeFrameAs160x120Jpeg) {
    fakes::ClipSpec spec;
    spec.seconds = 3;
    spec.width = 640;
    spec.height = 360;
    // One second of black followed by two of white gives the three seconds set above. A thumbnail
    // taken from the very first frame would be black and miss the brightness expected below.
    spec.pattern =
        "color=c=black:size=640x360:rate=25:duration=1[a];color=c=white:size=640x360:rate=25:duration=2[b];"
        "[a][b]concat=n=2:v=1:a=0";
    const auto video = m_temp.Path() / "fade.mp4";
    fakes::MakeClip(video, spec);
    const auto thumbnail = m_temp.Path() / "fade.THM";
    std::string error;
    ASSERT_TRUE(video::WriteThumbnail(video.string(), thumbnail.string(), false, &error)) << error;
    const std::string bytes = fakes::ReadBytes(thumbnail);
    // Makes sure that the marker checks at both ends have bytes to look at.
    ASSERT_GT(bytes.size(), 4u);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8"); // a JPEG's start of image
    // The end-of-image marker: the JPEG was written to its end and nothing follows it.
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\xFF\xD9");
    const videotest::Probe probe = videotest::ProbeFile(thumbnail.string());
    EXPECT_EQ(probe.videoCodec, "mjpeg");
    EXPECT_EQ(probe.width, 160);
    EXPECT_EQ(probe.height, 120);
    // 16:9 in 4:3: 160×90 of white between black bars (30 lines of 120).
    EXPECT_NEAR(videotest::MeanLuma(thumbnail.string(), 0), 255.0 * 90 / 120, 8.0);
    // A 640×360 frame scaled to a width of 160 is 90 lines high, so white fills 90 of 120 lines
    // and the mean is 255 × 90 / 120 = 191.25, give or take 8.
    EXPECT_EQ(fakes::SortedNames(m_temp.Path()), (std::vector<std::string>{"fade.THM", "fade.mp4"}));
}

TEST_F(ThumbnailTest, ExistingThumbnailReplacedOnlyWhenAsked) {
    fakes::ClipSpec spec;
    spec.seconds = 0.5;
    const auto video = m_temp.Path() / "v.mp4";
    fakes::MakeClip(video, spec);
    // Recognisable text instead of a picture, so that any change to the file shows in the
    // comparison.
    const auto thumbnail = m_temp.WriteFile("v.THM", "the user's own picture");
    std::string error;
    // The false is the replace flag: the call has to fail with a reason and leave the file as it
    // is. The same call with true succeeds below.
    EXPECT_FALSE(video::WriteThumbnail(video.string(), thumbnail.string(), false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fakes::ReadBytes(thumbnail), "the user's own picture");
    EXPECT_TRUE(video::WriteThumbnail(video.string(), thumbnail.string(), true, &error)) << error;
    EXPECT_EQ(videotest::ProbeFile(thumbnail.string()).width, 160);
    EXPECT_EQ(fakes::SortedNames(m_temp.Path()), (std::vector<std::string>{"v.THM", "v.mp4"}));
}

TEST_F(ThumbnailTest, NoVideoNoThumbnail) {
    // The name says MP4 but the contents do not, so the failure has to come from reading the file.
    const auto file = m_temp.WriteFile("notes.mp4", "not a video");
    std::string error;
    EXPECT_FALSE(video::WriteThumbnail(file.string(), (m_temp.Path() / "notes.THM").string(), false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fakes::SortedNames(m_temp.Path()), std::vector<std::string>{"notes.mp4"});
}

} // namespace
