// kolva-cli's video tools, the built program on a simulated memory stick: check, convert, thumbnail and
// title --set, with their lines and statuses.
#include "tests/cli/CliProcess.h"
#include "tests/fakes/Clips.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/StickAndDisk.h"

#include <gtest/gtest.h>

namespace {

using clitest::RunCli;
using Strings = std::vector<std::string>;

// Runs the built program as a child process and compares its output, error text and exit status,
// then the files it leaves. The fixture keeps two host folders, c and stick, which Environment
// presents to the program as drives C: and P:. A test prepares its input through host paths, names
// the same files by drive letter through Cli, and reads the host folders again afterwards.
// GoogleTest builds a new fixture object for each test.
class VideoCommandsTest : public ::testing::Test, protected fakes::StickAndDisk {
protected:
    VideoCommandsTest() {
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
        m_temp.MakeDir("stick/PSP/GAME");
        m_temp.MakeDir("c/src");
    }

    // Each drive is written letter=kind:folder and the drives are separated by semicolons, so
    // P:\MP_ROOT in an argument is stick/MP_ROOT on the host. The UTF-8 locale matters because the
    // tests compare Japanese text and system error messages literally.
    std::vector<std::string> Environment() const {
        return {"KOLVA_DRIVES=C=fixed:" + Host("c").string() + ";P=removable:" + Host("stick").string(),
                "KOLVA_DRIVES_ONLY=1", "HOME=" + Host("c").string(), "LANG=C.UTF-8"};
    }
    clitest::Finished Cli(const Strings& args) { return RunCli(args, Environment(), m_temp.Path().string()); }

    // Makes a one-second clip with video options the check accepts, so that size, container
    // format, place and name are what a test varies. MakeClip creates the folder and throws when
    // ffmpeg fails, which fails the test at once.
    void Clip(const char* relative, int width, int height, const char* format, const char* title = "") {
        fakes::ClipSpec spec;
        spec.width = width;
        spec.height = height;
        spec.seconds = 1;
        spec.videoOptions = {"-profile:v", "main", "-level", "21", "-crf", "30"};
        spec.format = format;
        spec.title = title;
        fakes::MakeClip(Host(relative), spec);
    }
};

TEST_F(VideoCommandsTest, CheckSaysOkOrWhyAndExitsByTheWorst) {
    Clip("c/src/small.mp4", 320, 240, "psp", "small");
    Clip("c/src/big.mp4", 640, 360, "mp4");
    m_temp.WriteFile("c/src/notes.txt", "text");

    auto result = Cli({"check", "C:\\src\\small.mp4"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "C:\\src\\small.mp4\tok\n");

    // The pixel limit is inclusive: 320×240 is exactly 76,800 and passes, while 640×360 is 230,400
    // and does not. The mp4 format also lacks the PSP header, and both reasons share one line,
    // joined by "; ".
    result = Cli({"check", "C:\\src\\small.mp4", "C:\\src\\big.mp4"});
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.out, "C:\\src\\small.mp4\tok\n"
                          "C:\\src\\big.mp4\t画面サイズが 640×360 です (76,800 画素、480×272 の内まで); "
                          "PSP 用のヘッダーがありません\n");

    // An unfit video alone gives 1, but a file that cannot be checked gives 2, and the higher
    // status wins over the whole list.
    result = Cli({"check", "C:\\src\\big.mp4", "C:\\src\\notes.txt", "C:\\src\\missing.mp4"});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("cannot check C:\\src\\notes.txt"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("cannot check C:\\src\\missing.mp4: No such file or directory"),
              std::string::npos)
        << result.err;
}

TEST_F(VideoCommandsTest, CheckOnTheStickJudgesFolderAndName) {
    Clip("stick/MP_ROOT/100MNV01/M4V00001.MP4", 320, 240, "psp", "avc");
    // The same kind of clip is ok on C: in the test above; on the stick its folder and its name
    // each add a reason.
    const auto result = Cli({"check", "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4\t"
                          "本体は H.264 の動画をこのフォルダーから読みません (MP_ROOT\\100ANV01 のみ); "
                          "本体はこの名前の動画を表示しません (MAQ00001.MP4 のような名前のみ)\n");
}

TEST_F(VideoCommandsTest, ConvertPutsEachVideoInTheAvcFolderWithItsThumbnail) {
    Clip("c/src/holiday.mp4", 640, 360, "mp4", "夏休み");
    Clip("c/src/second.mp4", 320, 240, "mp4");
    m_temp.WriteFile("stick/MP_ROOT/100ANV01/MAQ00001.THM", "an orphan thumbnail takes its number");
    // The target names 100MNV01, yet the results are expected in 100ANV01. Number 1 is taken by
    // the lone thumbnail, so the videos get 2 and 3. The absent source costs status 1 without
    // stopping the other two.
    auto result = Cli({"convert", "C:\\src\\holiday.mp4", "C:\\src\\second.mp4", "C:\\src\\none.mp4",
                       "P:\\MP_ROOT\\100MNV01"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "C:\\src\\holiday.mp4\tP:\\MP_ROOT\\100ANV01\\MAQ00002.MP4\n"
                          "C:\\src\\second.mp4\tP:\\MP_ROOT\\100ANV01\\MAQ00003.MP4\n");
    EXPECT_NE(result.err.find("cannot convert C:\\src\\none.mp4"), std::string::npos) << result.err;
    EXPECT_EQ(Names("stick/MP_ROOT/100ANV01"),
              (Strings{"MAQ00001.THM", "MAQ00002.MP4", "MAQ00002.THM", "MAQ00003.MP4", "MAQ00003.THM"}));

    // The first video keeps its stored title; the second was made without one and takes the stem
    // of its source name, "second".
    result = Cli({"title", "P:\\MP_ROOT\\100ANV01\\MAQ00002.MP4", "P:\\MP_ROOT\\100ANV01\\MAQ00003.MP4"});
    EXPECT_EQ(result.out, "P:\\MP_ROOT\\100ANV01\\MAQ00002.MP4\t夏休み.MP4\n"
                          "P:\\MP_ROOT\\100ANV01\\MAQ00003.MP4\tsecond.MP4\n");
    result = Cli({"check", "P:\\MP_ROOT\\100ANV01\\MAQ00002.MP4", "P:\\MP_ROOT\\100ANV01\\MAQ00003.MP4"});
    EXPECT_EQ(result.status, 0) << result.out;
}

TEST_F(VideoCommandsTest, ConvertOffTheStickKeepsTheFolderAndATargetOffTheDrivesIsAnError) {
    Clip("c/src/clip.mp4", 320, 240, "mp4");
    m_temp.MakeDir("c/out");
    auto result = Cli({"convert", "C:\\src\\clip.mp4", "C:\\out"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "C:\\src\\clip.mp4\tC:\\out\\MAQ00001.MP4\n");
    // A target outside the simulated drives and a missing target both end with 2, unlike a single
    // failed source, which gives 1.
    result = Cli({"convert", "C:\\src\\clip.mp4", "/nowhere/at/all"});
    EXPECT_EQ(result.status, 2);
    result = Cli({"convert", "C:\\src\\clip.mp4"});
    EXPECT_EQ(result.status, 2);
}

TEST_F(VideoCommandsTest, ThumbnailMakesTheMissingOnesAndKeepsTheOthersUnlessForced) {
    Clip("stick/MP_ROOT/100MNV01/M4V00001.MP4", 320, 240, "psp");
    Clip("stick/MP_ROOT/100MNV01/M4V00002.MP4", 320, 240, "psp");
    // The lower-case name is deliberate: the host's file system may tell cases apart, so a lookup
    // by exact name would miss this file and make a second thumbnail beside it.
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/m4v00002.thm", "mine");
    auto result =
        Cli({"thumbnail", "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4"});
    EXPECT_EQ(result.status, 0) << result.err;
    // Only the thumbnail that was made gets an output line, with its host path; the one kept is
    // mentioned on the error stream and leaves the status at 0.
    EXPECT_EQ(result.out, "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4\t" +
                              Host("stick/MP_ROOT/100MNV01/M4V00001.THM").string() + "\n");
    EXPECT_NE(result.err.find("left alone"), std::string::npos);
    EXPECT_EQ(fakes::ReadBytes(Host("stick/MP_ROOT/100MNV01/m4v00002.thm")), "mine");
    EXPECT_EQ(fakes::ReadBytes(Host("stick/MP_ROOT/100MNV01/M4V00001.THM")).substr(0, 2), "\xFF\xD8");

    result = Cli({"thumbnail", "--force", "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(fakes::ReadBytes(Host("stick/MP_ROOT/100MNV01/m4v00002.thm")).substr(0, 2), "\xFF\xD8");
    EXPECT_EQ(Names("stick/MP_ROOT/100MNV01"),
              (Strings{"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4", "m4v00002.thm"}));
}

// A video copied into the console's folders without its picture gets one; elsewhere on the stick, and
// beside a thumbnail that came along, nothing is made.
TEST_F(VideoCommandsTest, CopyMakesTheThumbnailAVideoArrivesWithout) {
    Clip("c/src/bare.mp4", 320, 240, "psp", "花火");
    Clip("c/src/framed.mp4", 320, 240, "psp");
    m_temp.WriteFile("c/src/framed.THM", "mine");
    m_temp.MakeDir("stick/B");
    auto result = Cli({"copy", "C:\\src\\bare.mp4", "C:\\src\\framed.mp4", "P:\\MP_ROOT\\100MNV01"});
    EXPECT_EQ(result.status, 0) << result.err;
    const Strings names = Names("stick/MP_ROOT/100MNV01");
    EXPECT_EQ(names, (Strings{"M4V00001.MP4", "M4V00001.THM", "M4V00002.MP4", "M4V00002.THM"})) << result.out;
    // EXPECT_EQ lets the test go on after a mismatch, so the thumbnails are read only when all
    // four names were found.
    if (names.size() == 4) {
        // The video that came with its thumbnail keeps it; the other's is made: a JPEG.
        const std::string first = fakes::ReadBytes(Host("stick/MP_ROOT/100MNV01/M4V00001.THM"));
        const std::string second = fakes::ReadBytes(Host("stick/MP_ROOT/100MNV01/M4V00002.THM"));
        // Which video gets which number is left open. Strings compare as unsigned bytes, so "mine"
        // (first byte 0x6D) sorts before a JPEG (0xFF) whichever file holds it.
        EXPECT_EQ(std::min(first, second), "mine");
        EXPECT_EQ(std::max(first, second).substr(0, 2), "\xFF\xD8");
    }

    // Outside the console's video folders the copy is still renamed, from 1 again in this folder,
    // but gets no picture.
    result = Cli({"copy", "C:\\src\\bare.mp4", "P:\\B"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Names("stick/B"), Strings{"M4V00001.MP4"});

    // A picture that cannot be made is said; the video stays copied.
    m_temp.WriteFile("c/src/broken.mp4", "no video inside");
    result = Cli({"copy", "C:\\src\\broken.mp4", "P:\\MP_ROOT\\100MNV01"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("のサムネイルを作成できません"), std::string::npos) << result.err;
    EXPECT_EQ(fakes::ReadBytes(Host("stick/MP_ROOT/100MNV01/M4V00003.MP4")), "no video inside");
}

TEST_F(VideoCommandsTest, TitleSetStoresTheTitleOrSaysWhyNot) {
    fakes::WriteTitledMp4(Host("stick/M4V00001.MP4"), u"old");
    m_temp.WriteFile("stick/notes.txt", "text");
    // The leading hyphen checks that the argument after the path is taken as a title and not as an
    // option.
    auto result = Cli({"title", "--set", "P:\\M4V00001.MP4", "-新しい題名-"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(Cli({"title", "P:\\M4V00001.MP4"}).out, "P:\\M4V00001.MP4\t-新しい題名-.MP4\n");
    result = Cli({"title", "--set", "P:\\notes.txt", "x"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("cannot set the title of P:\\notes.txt: MP4 のムービー ボックスがありません"),
              std::string::npos)
        << result.err;
    result = Cli({"title", "--set", "P:\\M4V00001.MP4", ""});
    EXPECT_EQ(result.status, 1);
    // Leaving the title out altogether gives 2, whereas a file that cannot hold a title gave 1
    // above.
    EXPECT_EQ(Cli({"title", "--set", "P:\\M4V00001.MP4"}).status, 2);
}

} // namespace
