/*
 * Calls the fact reader, the thumbnail maker and the converter while an environment variable keeps
 * the libav module from loading, then calls some of them again in the same process once the
 * variable is gone. The clips are made before the variable is set. Each failing call has to report
 * the same opening words, and the folder meant for the output has to stay empty. Reading an MP4's
 * facts is the exception that must succeed without the module.
 */
#include "tests/fakes/Clips.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"
#include "video/Converter.h"
#include "video/Thumbnail.h"
#include "video/VideoFacts.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Only this opening is fixed; the cause that follows it may differ, so the checks use StartsWith
// and not equality.
constexpr const char* kCannotLoad = "動画ライブラリを読み込めません: ";

// A text shorter than the start compares as unequal, so an empty error gives false and needs no
// check of its own.
bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

// Without the FFmpeg module every video tool fails with the reason, leaves nothing behind, and what
// reads the MP4 boxes itself still works; with it back, the tools work again.
TEST(LibavModuleTest, ToolsTellWhyWithoutTheModuleAndWorkWithIt) {
    fakes::TempDir temp;
    fakes::ClipSpec spec;
    spec.seconds = 0.5;
    const auto video = temp.Path() / "clip.mp4";
    fakes::MakeClip(video, spec);
    const auto mkv = temp.Path() / "clip.mkv";
    spec.format = "matroska";
    fakes::MakeClip(mkv, spec);
    const auto stick = temp.Path() / "stick";
    std::filesystem::create_directory(stick);
    {
        // The variable is set until the end of this block, and the calls after the block run
        // without it.
        fakes::ScopedEnv disabled("KOLVA_LIBAV_DISABLED", "1");
        std::string error;
        EXPECT_FALSE(video::ReadFactsWithLibav(video.string(), &error));
        EXPECT_TRUE(StartsWith(error, kCannotLoad)) << error;

        // Cleared before each failing call, so that a message left by the one before cannot
        // satisfy the check.
        error.clear();
        // The Matroska file cannot be read as MP4 boxes, so this call needs the module, while the
        // same call on clip.mp4 below does not.
        EXPECT_FALSE(video::ReadVideoFacts(mkv.string(), &error));
        EXPECT_TRUE(StartsWith(error, kCannotLoad)) << error;

        const auto facts = video::ReadVideoFacts(video.string(), &error);
        ASSERT_TRUE(facts) << error;
        EXPECT_EQ(facts->videoCodec, video::VideoCodec::kH264);

        error.clear();
        EXPECT_FALSE(video::MakeThumbnail(video.string(), &error));
        EXPECT_TRUE(StartsWith(error, kCannotLoad)) << error;

        error.clear();
        EXPECT_FALSE(video::WriteThumbnail(video.string(), (stick / "clip.THM").string(), false, &error));
        EXPECT_TRUE(StartsWith(error, kCannotLoad)) << error;

        video::QuietLibraryMessages(); // remembered, without loading the module
        const video::ConvertResult converted =
            video::ConvertVideo({video.string(), (stick / "M4V00001.MP4").string()});
        EXPECT_FALSE(converted.ok);
        EXPECT_FALSE(converted.cancelled);
        EXPECT_TRUE(StartsWith(converted.error, kCannotLoad)) << converted.error;
        // Neither WriteThumbnail nor ConvertVideo may leave a partial or temporary file in their
        // target folder.
        EXPECT_TRUE(std::filesystem::is_empty(stick));
    }
    std::string error;
    // Succeeds only if the earlier failure was not kept for the rest of the process.
    const auto facts = video::ReadFactsWithLibav(mkv.string(), &error);
    ASSERT_TRUE(facts) << error;
    // libavformat uses this one name for its Matroska and WebM reader.
    EXPECT_EQ(facts->container, "matroska,webm");
    EXPECT_TRUE(video::MakeThumbnail(video.string(), &error)) << error;
}

} // namespace
