// The built kolva-cli's move and rename on simulated drives, the real file operation underneath: the
// same lines and statuses as copy, PSP names onto the stick, titles off it.
#include "tests/cli/CliProcess.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/StickAndDisk.h"

#include <gtest/gtest.h>

namespace {

using clitest::RunCli;
using Strings = std::vector<std::string>;

// Like the copy tests, this maps C: to the folder c and P: to stick, but without XDG_DATA_HOME, as
// no test here looks into the trash.
class CliMoveRenameTest : public ::testing::Test, protected fakes::StickAndDisk {
protected:
    CliMoveRenameTest() {
        m_temp.MakeDir("c/dst");
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
        m_temp.MakeDir("home");
    }

    clitest::Finished Cli(const Strings& args) {
        return RunCli(
            args,
            {"KOLVA_DRIVES=C=fixed:" + Host("c").string() + ";P=removable:" + Host("stick").string(),
             "KOLVA_DRIVES_ONLY=1", "HOME=" + Host("home").string(), "LANG=C.UTF-8"},
            m_temp.Path().string());
    }
};

// The sources mix a video and a plain file: the video becomes M4V00002 because 1 is taken, while
// notes.txt keeps its name. The thumbnail, not named, moves too and is printed last.
TEST_F(CliMoveRenameTest, MoveOntoTheStickPrintsWhatCopyPrintsAndTakesTheSourcesAway) {
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "one");
    m_temp.WriteFile("c/src/clip.mp4", "video");
    m_temp.WriteFile("c/src/clip.THM", "thumb");
    m_temp.WriteFile("c/src/notes.txt", "notes");
    const auto result =
        Cli({"move", Host("c/src/clip.mp4").string(), "C:\\src\\notes.txt", "P:\\MP_ROOT\\100MNV01"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "C:\\src\\clip.MP4\tP:\\MP_ROOT\\100MNV01\\M4V00002.MP4\n"
                          "C:\\src\\notes.txt\tP:\\MP_ROOT\\100MNV01\\notes.txt\n"
                          "C:\\src\\clip.THM\tP:\\MP_ROOT\\100MNV01\\M4V00002.THM\n");
    EXPECT_EQ(result.err, "");
    // An empty source folder shows that this was a move, clip.THM included.
    EXPECT_EQ(Names("c/src"), Strings{});
    EXPECT_EQ(Read("stick/MP_ROOT/100MNV01/M4V00002.THM"), "thumb");
}

// Both files take the title read from the video, and both leave the stick.
TEST_F(CliMoveRenameTest, MoveOffTheStickGivesTitles) {
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"運動会");
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumb");
    const auto result = Cli({"move", "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "C:\\dst"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4\tC:\\dst\\運動会.MP4\n"
                          "P:\\MP_ROOT\\100MNV01\\M4V00001.THM\tC:\\dst\\運動会.THM\n");
    EXPECT_EQ(Names("c/dst"), (Strings{"運動会.MP4", "運動会.THM"}));
    EXPECT_EQ(Names("stick/MP_ROOT/100MNV01"), Strings{});
}

// Three sources with three outcomes in one call. there.txt is already in the target and is left
// out; a.txt meets another a.txt and arrives as a copy name; gone.txt does not exist and fails.
// The failure makes the status 1 but does not keep a.txt from being moved.
TEST_F(CliMoveRenameTest, MoveReportsWhatItLeftAndWhatFailedAsCopyDoes) {
    m_temp.WriteFile("c/src/a.txt", "a");
    m_temp.WriteFile("c/dst/there.txt", "t");
    m_temp.WriteFile("c/dst/a.txt", "theirs");
    const auto result = Cli({"move", "C:\\dst\\there.txt", "C:\\src\\a.txt", "C:\\src\\gone.txt", "C:\\dst"});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "C:\\src\\a.txt\tC:\\dst\\a - コピー.txt\n");
    EXPECT_EQ(result.err, "kolva-cli: C:\\dst\\there.txt already lies in C:\\dst; left out\n"
                          "kolva-cli: cannot move C:\\src\\gone.txt: 'gone.txt' を移動できません: "
                          "ファイルが見つかりません\n");
    // The file that already had the name keeps its contents.
    EXPECT_EQ(Read("c/dst/a.txt"), "theirs");
}

TEST_F(CliMoveRenameTest, RenamePrintsTheNewLocationOrWhyNot) {
    m_temp.WriteFile("c/clip.mp4", "video");
    m_temp.WriteFile("c/clip.THM", "thumb");
    m_temp.WriteFile("c/taken.mp4", "");
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"運動会");
    // The cases run in order on the same files: the first makes 休日.mp4, which the second then
    // tries to rename onto taken.mp4. A failed rename prints nothing on stdout. Status 1 is for a
    // rename that was refused, 2 for a missing name or a path on no drive.
    const struct {
        Strings args;
        int status;
        std::string out;
        std::string err;
    } cases[] = {
        {{"rename", Host("c/clip.mp4").string(), "休日.mp4"}, 0, "C:\\clip.mp4\tC:\\休日.mp4\n", ""},
        {{"rename", "C:\\休日.mp4", "taken.mp4"},
         1,
         "",
         "kolva-cli: cannot rename C:\\休日.mp4: '休日.mp4' の名前を変更できません: "
         "同じ名前のファイルまたはフォルダーが既にあります\n"},
        {{"rename", "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "x.mp4"},
         1,
         "",
         "kolva-cli: cannot rename P:\\MP_ROOT\\100MNV01\\M4V00001.MP4: 'M4V00001.MP4' "
         "の名前を変更できません: "
         "PSP のビデオは本体が使う名前のままにしておく必要があるため、名前を変更できません\n"},
        {{"rename", "C:\\休日.mp4"},
         2,
         "",
         "kolva-cli: rename: missing NEWNAME\nusage: kolva-cli rename PATH NEWNAME\n"},
        {{"rename", "/nowhere/x", "y"}, 2, "", "kolva-cli: cannot rename /nowhere/x: not on any drive\n"},
    };
    for (const auto& c : cases) {
        // Names the failing case by its last argument, since several checks share the loop.
        SCOPED_TRACE(c.args.back());
        const auto result = Cli(c.args);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
    }
    // clip.THM became 休日.THM along with its video, and the refused renames changed nothing.
    EXPECT_EQ(Names("c"), (Strings{"dst", "taken.mp4", "休日.THM", "休日.mp4"}));
}

// A move without any path, with one path only, or with an unknown option is bad usage: status 2, a
// message on stderr and nothing on stdout.
TEST_F(CliMoveRenameTest, MoveNeedsASourceAndATarget) {
    for (const Strings& args :
         {Strings{"move"}, Strings{"move", "C:\\a"}, Strings{"move", "--now", "C:\\a", "C:\\b"}}) {
        const auto result = Cli(args);
        EXPECT_EQ(result.status, 2) << args.back();
        EXPECT_EQ(result.out, "");
        EXPECT_FALSE(result.err.empty());
    }
}

} // namespace
