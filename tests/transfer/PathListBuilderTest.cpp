#include "transfer/PathListBuilder.h"

#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Entries = std::vector<std::string>;

class PathListBuilderTest : public ::testing::Test {
protected:
    PathListBuilderTest() { m_volumes.Add('C', platform::DRIVE_FIXED, m_disk.Path().string()); }

    static std::string Build(const Entries& paths) {
        PathListBuilder builder;
        for (const std::string& path : paths) {
            builder.AddWithCompanion(path);
        }
        builder.AddCompanions();
        return builder.Finish();
    }

    platform::ScopedCodePage m_codePage{platform::kCodePageShiftJis};
    fakes::TempDir m_disk;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_installed{m_volumes};
};

TEST_F(PathListBuilderTest, VideosEndInUpperCaseAndBringTheirThumbnailsAfterAllEntries) {
    m_disk.WriteFile("clip.mp4", "v");
    m_disk.WriteFile("clip.thm", "t");
    m_disk.WriteFile("b.Mp4", "v");
    m_disk.WriteFile("B.THM", "t");
    m_disk.WriteFile("bare.mp4", "v"); // no thumbnail
    const struct {
        const char* why;
        Entries paths;
        Entries expected;
    } cases[] = {
        {"one video", {"C:\\clip.mp4"}, {"C:\\clip.MP4", "C:\\clip.THM"}},
        {"thumbnails last, the last found first",
         {"C:\\clip.mp4", "C:\\b.Mp4", "C:\\bare.mp4", "C:\\notes.txt"},
         {"C:\\clip.MP4", "C:\\b.MP4", "C:\\bare.MP4", "C:\\notes.txt", "C:\\b.THM", "C:\\clip.THM"}},
        {"a selected thumbnail of another case is listed once",
         {"C:\\clip.mp4", "C:\\clip.thm"},
         {"C:\\clip.MP4", "C:\\clip.thm"}},
        {"a thumbnail ahead of its video is listed once",
         {"C:\\B.THM", "C:\\b.Mp4"},
         {"C:\\B.THM", "C:\\b.MP4"}},
        {"a video named twice brings one thumbnail",
         {"C:\\clip.mp4", "C:\\CLIP.MP4"},
         {"C:\\clip.MP4", "C:\\CLIP.MP4", "C:\\CLIP.THM"}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build(c.paths), platform::MakePathList(c.expected)) << c.why;
    }
}

TEST_F(PathListBuilderTest, EmptyAndOverlongPathsAreLeftOutNeverCut) {
    PathListBuilder builder;
    EXPECT_FALSE(builder.AddWithCompanion(""));
    EXPECT_FALSE(builder.AddWithCompanion("C:\\" + std::string(257, 'a')));
    EXPECT_TRUE(builder.AddWithCompanion("C:\\" + std::string(256, 'a')));
    EXPECT_EQ(builder.EntryCount(), 1u);
    EXPECT_EQ(builder.Finish(), platform::MakePathList({"C:\\" + std::string(256, 'a')}));
    EXPECT_EQ(PathListBuilder().Finish(), std::string(2, '\0'));
}

TEST_F(PathListBuilderTest, TheCaseFreeLookupComparesDoubleByteCharactersWhole) {
    // "\x83\x41" and "\x83\x61" are two katakana whose second bytes look like 'A' and 'a'.
    PathListBuilder builder;
    builder.AddWithCompanion("C:\\\x83\x41.THM");
    EXPECT_TRUE(builder.ContainsNoCase("c:\\\x83\x41.thm"));
    EXPECT_FALSE(builder.ContainsNoCase("C:\\\x83\x61.THM"));
    EXPECT_FALSE(builder.ContainsNoCase("C:\\\x83\x41"));
    EXPECT_FALSE(builder.ContainsNoCase(""));
}

} // namespace
