/*
 * Turns chosen paths into a path list and checks which entries come out, in which order and in
 * which spelling. The files lie in a temporary folder that serves as C:, because the spelling of a
 * video and the search for its thumbnail depend on what is on the disk. Most checks go through
 * Build, which adds all paths, then the companions, then finishes the list. Expected lists are
 * compared byte for byte, so case and order both count.
 */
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

// The code page is Shift-JIS throughout, so literals with bytes above 0x7F are read as double-byte
// characters.
class PathListBuilderTest : public ::testing::Test {
protected:
    PathListBuilderTest() { m_volumes.Add('C', platform::DRIVE_FIXED, m_disk.Path().string()); }

    // Runs the builder in the order it needs: AddCompanions comes once, after all paths, so that a
    // thumbnail chosen further down is already known and is not listed twice. Whether a path was
    // accepted is ignored here; refused ones are simply missing from the list.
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
    // Companions come out in reverse: clip is found first and b second, so the list ends in b.THM,
    // clip.THM. For the video named twice this makes the second spelling, CLIP, the one its single
    // thumbnail takes.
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

// Where case tells names apart, two videos can differ in it alone: each entry must still name the
// file chosen, and take along only its own thumbnail.
TEST_F(PathListBuilderTest, VideosThatDifferOnlyInCaseKeepToTheirOwnFiles) {
    // The set-up needs a host file system that tells case apart; otherwise a.mp4 and a.MP4 would
    // be one file, and the second write would replace the first.
    m_disk.WriteFile("a.mp4", "lower");
    m_disk.WriteFile("a.MP4", "upper");
    m_disk.WriteFile("Clip.mp4", "v");
    m_disk.WriteFile("clip.mp4", "v");
    m_disk.WriteFile("clip.THM", "t");
    m_disk.WriteFile("Solo.mp4", "v");
    m_disk.WriteFile("solo.thm", "t");
    m_disk.WriteFile("take.mp4", "v");
    m_disk.WriteFile("take.THM", "t");
    m_disk.WriteFile("x.Mp4", "v");
    m_disk.WriteFile("X.MP4", "v");
    m_disk.WriteFile("x.THM", "t");
    // The ending becomes upper case only if the new spelling still leads to the same file.
    // "C:\a.MP4" is another video, so a.mp4 stays as it is; "C:\Clip.MP4" still finds Clip.mp4, so
    // that one changes. For thumbnails an exact stem wins: x.THM belongs to x.Mp4, and X.MP4 gets
    // none, while solo.thm has no closer video and goes with Solo.mp4.
    const struct {
        const char* why;
        Entries paths;
        Entries expected;
    } cases[] = {
        {"a.mp4 keeps its ending when a.MP4 is another video", {"C:\\a.mp4"}, {"C:\\a.mp4"}},
        {"the upper-case video is itself", {"C:\\a.MP4"}, {"C:\\a.MP4"}},
        {"a thumbnail goes with the video of exactly its stem (clip.MP4 would be Clip.mp4)",
         {"C:\\clip.mp4"},
         {"C:\\clip.mp4", "C:\\clip.THM"}},
        {"not with the video whose stem differs in case", {"C:\\Clip.mp4"}, {"C:\\Clip.MP4"}},
        {"a thumbnail of no other video goes with the one of another case",
         {"C:\\Solo.mp4"},
         {"C:\\Solo.MP4", "C:\\Solo.THM"}},
        {"a video named in another case than stored keeps its thumbnail",
         {"C:\\TAKE.mp4"},
         {"C:\\TAKE.MP4", "C:\\TAKE.THM"}},
        {"the thumbnail of x.Mp4 is not taken by X.MP4", {"C:\\X.MP4"}, {"C:\\X.MP4"}},
        {"all at once, each in its own case",
         {"C:\\a.mp4", "C:\\a.MP4", "C:\\x.Mp4"},
         {"C:\\a.mp4", "C:\\a.MP4", "C:\\x.Mp4", "C:\\x.THM"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Build(c.paths), platform::MakePathList(c.expected)) << c.why;
    }
}

// The longest path accepted is 3 + 256 = 259 bytes, which with its NUL fills 260; one byte more is
// refused. Refused paths return false and leave no entry, because a shortened path could name
// another file. An empty builder still finishes as two NULs, a valid empty list.
TEST_F(PathListBuilderTest, EmptyAndOverlongPathsAreLeftOutNeverCut) {
    PathListBuilder builder;
    EXPECT_FALSE(builder.AddWithCompanion(""));
    EXPECT_FALSE(builder.AddWithCompanion("C:\\" + std::string(257, 'a')));
    EXPECT_TRUE(builder.AddWithCompanion("C:\\" + std::string(256, 'a')));
    EXPECT_EQ(builder.EntryCount(), 1u);
    EXPECT_EQ(builder.Finish(), platform::MakePathList({"C:\\" + std::string(256, 'a')}));
    EXPECT_EQ(PathListBuilder().Finish(), std::string(2, '\0'));
}

// Folding single bytes would turn 0x61 into 0x41 and make two different names equal. Only the
// single-byte letters, as in "c:" and ".thm", may match in either case. The whole entry has to
// match, so the path without its ending is not found, and neither is an empty string.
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
