/*
 * Changes the title inside MP4 files and checks that the title reads back while the media data
 * stays the same. A change either rebuilds the movie box and swaps the file, or goes in place when
 * there is room, and the tests state which of the two they expect. One clip has its movie box at
 * the end and the other at the front, where a larger box shifts the media and its offsets. Refused
 * titles and damaged files must leave the bytes untouched. The last tests kill a child process
 * before each of its writes and examine what remains.
 */
#include "video/TitleWriter.h"

#include "platform/ByteSource.h"
#include "platform/CodePage.h"
#include "platform/Utf8.h"
#include "platform/linux/FileByteSource.h"
#include "psp/VideoTitle.h"
#include "tests/fakes/Clips.h"
#include "tests/fakes/TempDir.h"
#include "tests/video/LibavProbe.h"
#include "video/Mp4Box.h"
#include "video/VideoFacts.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using video::TitleWrite;

// Gives no value both when the file cannot be opened and when it holds no title the console would
// show. A title comes back with ".MP4" added.
std::optional<std::string> TitleOf(const std::filesystem::path& path) {
    auto source = platform::host::FileByteSource::Open(path.string());
    return source ? ReadVideoTitle(*source) : std::nullopt;
}

// The payload of every top-level "mdat" box: what the media data is, wherever it lies.
std::string MediaBytes(const std::filesystem::path& path) {
    const std::string bytes = fakes::ReadBytes(path);
    std::string media;
    const video::mp4::Level top = video::mp4::ParseLevel(bytes, 0, bytes.size());
    for (const auto& box : top.boxes) {
        if (box.Is("mdat")) {
            // The size counts the header, so a box of 108 bytes with a header of 8 adds 100 bytes.
            // The header is longer for boxes with a 64-bit size, which is why its length is taken
            // from the box.
            media += bytes.substr(box.Payload(), box.size - box.headerSize);
        }
    }
    return media;
}

class TitleWriterTest : public ::testing::Test {
protected:
    // Makes two clips that differ in layout. The "psp" format writes console.mp4 with the
    // console's header; the "mp4" format with faststart writes moov-first.mp4, which lacks the
    // header and has its movie box before the media.
    static void SetUpTestSuite() {
        s_folder = new fakes::TempDir;
        fakes::ClipSpec spec;
        spec.width = 160;
        spec.height = 120;
        spec.seconds = 0.5;
        spec.videoOptions = {"-profile:v", "main"};
        spec.title = "old title";
        spec.format = "psp";
        fakes::MakeClip(s_folder->Path() / "console.mp4", spec);
        spec.format = "mp4";
        spec.videoOptions.insert(spec.videoOptions.end(), {"-movflags", "+faststart"});
        fakes::MakeClip(s_folder->Path() / "moov-first.mp4", spec);
    }
    static void TearDownTestSuite() {
        delete s_folder;
        s_folder = nullptr;
    }

    // Copies a suite clip into the test's own folder under the same name. copy_file throws if the
    // name exists, so a test can take each clip only once.
    std::filesystem::path Copy(const char* clip) {
        const auto path = m_temp.Path() / clip;
        std::filesystem::copy_file(s_folder->Path() / clip, path);
        return path;
    }

    // Both views are needed. The raw mdat bytes would still match if the chunk offsets pointed to
    // the wrong place; reading the packets goes through those offsets and would then give other
    // data.
    void ExpectSameMedia(const std::filesystem::path& before, const std::filesystem::path& after) {
        EXPECT_EQ(MediaBytes(before), MediaBytes(after));
        EXPECT_EQ(videotest::Packets(before.string()), videotest::Packets(after.string()));
    }

    // The expected titles are UTF-8 literals, so the reader has to give its text in that code
    // page.
    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    // Shared by the suite; tests change only the copies they get from Copy.
    static fakes::TempDir* s_folder;
};

fakes::TempDir* TitleWriterTest::s_folder = nullptr;

// The muxer's file has an English title only; the first write rebuilds the movie box (at the end of
// the file) with room, the next ones go in place; the media data never changes.
TEST_F(TitleWriterTest, FirstTitleRebuildsThenLaterOnesGoInPlace) {
    const auto original = Copy("console.mp4");
    const auto path = m_temp.Path() / "video.mp4";
    std::filesystem::copy_file(original, path);
    // So the title found after the first write was made by that write and was not there before.
    EXPECT_FALSE(TitleOf(path)); // eng only: not what the console shows
    std::string error;
    EXPECT_EQ(video::SetVideoTitle(path.string(), u"日本語のタイトル", &error), TitleWrite::kRewritten)
        << error;
    EXPECT_EQ(TitleOf(path), "日本語のタイトル.MP4");
    ExpectSameMedia(original, path);

    // Shorter and longer titles take turns: each has to fit into the room left by the rebuild,
    // whatever length the one before it had.
    const char16_t* titles[] = {u"second", u"a much longer third title than the ones before it", u"4",
                                u"fifth"};
    for (const char16_t* title : titles) {
        EXPECT_EQ(video::SetVideoTitle(path.string(), title, &error), TitleWrite::kInPlace) << error;
        EXPECT_EQ(TitleOf(path), platform::utf8::FromUtf16(title, '?') + ".MP4");
        ExpectSameMedia(original, path);
    }
    // The other entries stay, the English title follows the Japanese one.
    const auto facts = video::ReadVideoFacts(path.string());
    ASSERT_TRUE(facts);
    EXPECT_TRUE(facts->hasConsoleHeader);
    const std::string bytes = fakes::ReadBytes(path);
    // The length is given because the pattern begins with a zero byte. Without it the string would
    // be empty, and find would succeed in any file.
    EXPECT_NE(bytes.find(std::string("\x00\x01\x2A\x0E", 4)), std::string::npos);
    EXPECT_NE(bytes.find(std::string("\x00\x01\x15\xC7", 4)), std::string::npos);
    EXPECT_EQ(bytes.size(), std::filesystem::file_size(path));
}

// Movie box before the media data: the rebuilt box is larger, so every chunk offset moves with it.
TEST_F(TitleWriterTest, MovieBoxBeforeTheMediaGetsItsChunkOffsetsMoved) {
    const auto original = Copy("moov-first.mp4");
    const auto path = m_temp.Path() / "video.mp4";
    std::filesystem::copy_file(original, path);
    ASSERT_FALSE(video::ReadVideoFacts(path.string())->hasConsoleHeader);
    std::string error;
    EXPECT_EQ(video::SetVideoTitle(path.string(), u"header made", &error), TitleWrite::kRewritten) << error;
    EXPECT_EQ(TitleOf(path), "header made.MP4");
    EXPECT_TRUE(video::ReadVideoFacts(path.string())->hasConsoleHeader);
    // The added header and the spare room make the file larger, which is what shifts the media
    // behind the movie box.
    EXPECT_GT(std::filesystem::file_size(path), std::filesystem::file_size(original));
    ExpectSameMedia(original, path);
    // The rebuild has left room here too, so the second title needs no further move of the media.
    EXPECT_EQ(video::SetVideoTitle(path.string(), u"then in place", &error), TitleWrite::kInPlace) << error;
    ExpectSameMedia(original, path);
    // Nothing is left beside it.
    for (const auto& entry : std::filesystem::directory_iterator(m_temp.Path())) {
        // rfind with position 0 matches only at the start of the name, so this rejects names that
        // begin with .kolva.
        EXPECT_EQ(entry.path().filename().string().rfind(".kolva", 0), std::string::npos) << entry.path();
    }
}

struct RefusedCase {
    const char* name;
    std::u16string title;
    std::string bytes; ///< the file; empty: the console clip
};

// Found by GoogleTest through the argument type; a failure then shows the case's name instead of a
// dump of the struct's bytes.
void PrintTo(const RefusedCase& row, std::ostream* out) {
    *out << row.name;
}

// TitleWriterTest is a plain fixture without parameters, so the parameter interface is added
// beside it; the clips and Copy stay usable.
class TitleRefusedTest : public TitleWriterTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(TitleRefusedTest, LeavesTheFileAsItWas) {
    const RefusedCase& row = GetParam();
    // The title cases need a valid clip, so that only the title can be the cause; the other cases
    // bring their own broken file.
    const auto path = row.bytes.empty() ? Copy("console.mp4") : m_temp.WriteFile("file.mp4", row.bytes);
    const std::string before = fakes::ReadBytes(path);
    std::string error;
    EXPECT_FALSE(video::SetVideoTitle(path.string(), row.title, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(fakes::ReadBytes(path), before);
}

// 256 characters is one over the limit. The damaged file is 16 bytes long: its moov box has that
// size, but the trak inside claims 0x30 = 48 bytes where only 8 are left. The length is passed
// because the text contains zero bytes.
INSTANTIATE_TEST_SUITE_P(Cases, TitleRefusedTest,
                         ::testing::Values(RefusedCase{"Empty", u"", ""},
                                           RefusedCase{"ControlCharacter", u"two\nlines", ""},
                                           RefusedCase{"TooLong", std::u16string(256, u'x'), ""},
                                           RefusedCase{"NoMp4", u"title", "just some text"},
                                           RefusedCase{"DamagedMovieBox", u"title",
                                                       std::string("\0\0\0\x10moov\0\0\0\x30trak", 16)}),
                         [](const auto& info) { return std::string(info.param.name); });

// A child process sets the title and is killed just before its write number `step`; whatever it left,
// the video shows the old title or the new one, its media data whole.
class TitleKillTest : public TitleWriterTest {
protected:
    // The number of writes a title change makes on a copy of `start`.
    int CountWrites(const std::filesystem::path& start, const std::u16string& title, TitleWrite expected) {
        const auto probe = m_temp.Path() / "probe.mp4";
        // Overwriting is allowed so that counting can be repeated within one test.
        std::filesystem::copy_file(start, probe, std::filesystem::copy_options::overwrite_existing);
        int writes = 0;
        video::TitleWriteOptions options;
        // The hook runs before each write, so the number of calls is the number of points at which
        // KillAtEveryStep can stop the child.
        options.beforeWrite = [&](int) { ++writes; };
        // Also makes sure that the change takes the intended path; otherwise the steps below would
        // test the wrong one.
        EXPECT_EQ(video::SetVideoTitle(probe.string(), title, nullptr, options), expected);
        return writes;
    }

    // Needs a `start` on which the change takes the path `how`, and `oldTitle` as TitleOf shows it
    // for that file, with no value if it shows none.
    void KillAtEveryStep(const std::filesystem::path& start, const std::u16string& title, TitleWrite how,
                         const std::optional<std::string>& oldTitle) {
        const int writes = CountWrites(start, title, how);
        ASSERT_GT(writes, 0);
        const std::string newTitle = platform::utf8::FromUtf16(title, '?') + ".MP4";
        // Runs one step past the last write. With 3 writes, steps 0 to 2 kill the child and step 3
        // matches no write, so that child finishes and must show the new title.
        for (int step = 0; step <= writes; ++step) {
            const auto path = m_temp.Path() / ("kill-" + std::to_string(step) + ".mp4");
            std::filesystem::copy_file(start, path);
            // A separate process is needed because SIGKILL allows no cleanup: the file stays
            // exactly as the writes made so far have left it.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                video::TitleWriteOptions options;
                options.beforeWrite = [step](int count) {
                    if (count == step) {
                        kill(getpid(), SIGKILL);
                    }
                };
                video::SetVideoTitle(path.string(), title, nullptr, options);
                // _exit skips the destructors and exit handlers. A normal return would carry on
                // with the test in the child and delete the temporary folders the parent still
                // uses.
                _exit(0);
            }
            int status = 0;
            // The parent waits for the child to end before it looks at the file, so it sees a
            // final state.
            waitpid(child, &status, 0);
            // Shows that the kill took place where planned: the child dies by signal at every step
            // before the last and ends by itself at the last one.
            EXPECT_EQ(WIFSIGNALED(status), step < writes) << step;
            const auto shown = TitleOf(path);
            if (step < writes && how == TitleWrite::kRewritten) {
                EXPECT_EQ(shown, oldTitle) << "step " << step; // the swap is the last thing done
            } else if (step == writes) {
                EXPECT_EQ(shown, newTitle);
            } else {
                // In place there is no swap, so which title shows depends on the write reached; a
                // mixture of both or no readable title at all would fail.
                EXPECT_TRUE(shown == oldTitle || shown == newTitle)
                    << "step " << step << ": " << shown.value_or("-");
            }
            ExpectSameMedia(start, path);
            // A second check through the headers and the stream tables that no video packet has
            // become unreachable.
            EXPECT_EQ(videotest::ProbeFile(path.string()).videoPackets,
                      videotest::ProbeFile(start.string()).videoPackets);
        }
    }
};

// A video without the header, its movie box before the media: the rebuild moves every chunk offset.
TEST_F(TitleKillTest, KilledDuringARewriteLeavesTheOldVideo) {
    const auto start = m_temp.Path() / "start.mp4";
    std::filesystem::copy_file(Copy("moov-first.mp4"), start);
    // The clip has no title that the console shows, so an interrupted rewrite has to leave TitleOf
    // without a value.
    KillAtEveryStep(start, u"new title", TitleWrite::kRewritten, std::nullopt);
}

TEST_F(TitleKillTest, KilledDuringAnInPlaceWriteLeavesOldOrNew) {
    const auto start = m_temp.Path() / "start.mp4";
    std::filesystem::copy_file(Copy("console.mp4"), start);
    // This first write rebuilds the movie box and leaves room, so that the change under test can
    // go in place. It also sets the known old title.
    ASSERT_TRUE(video::SetVideoTitle(start.string(), u"old", nullptr));
    KillAtEveryStep(start, u"new title", TitleWrite::kInPlace, "old.MP4");
}

} // namespace
