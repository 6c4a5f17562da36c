// `kolva-cli copy` and `delete` over fake drives and a copying fake shell: the lines they print, the
// status they end with, and what the files look like afterwards.
#include "cli/ProgressLine.h"
#include "cli/TransferLines.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/StickAndDisk.h"

#include <gtest/gtest.h>

namespace {

using Strings = std::vector<std::string>;

// The base supplies the temporary folder, the P: and C: drives over it and the fake shell m_shell,
// and as a base class it is ready before the constructor below uses m_temp.
class TransferCommandsTest : public ::testing::Test, protected fakes::StickAndDisk {
protected:
    TransferCommandsTest() {
        m_temp.MakeDir("c/dst");
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    }

    cli::CommandOutput Copy(const Strings& args) { return cli::CopyForOutput(args, m_ui); }
    // Runs without --yes, the third argument, so the question reaches m_ui. Tests that want
    // consent call DeleteForOutput themselves with another interface.
    cli::CommandOutput Delete(const Strings& args, bool permanent) {
        return cli::DeleteForOutput(args, permanent, false, m_ui);
    }

    // Answers no to whatever it is asked, so a deletion made through this object is declined.
    UnattendedFileOperationUi m_ui{false};
};

TEST_F(TransferCommandsTest, CopyOntoTheStickPrintsEachEntryWithItsPspName) {
    // Takes the first video name in the target folder, so the copied clip has to become M4V00002.
    // The file contents do not matter here and stay empty.
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "");
    m_temp.WriteFile("c/src/clip.mp4", "");
    m_temp.WriteFile("c/src/clip.THM", "");
    m_temp.WriteFile("c/src/notes.txt", "");
    // A host path and a location, as a user would mix them.
    const auto output =
        Copy({Host("c/src/clip.mp4").string(), "C:\\src\\notes.txt", "P:\\MP_ROOT\\100MNV01"});
    // The thumbnail was not named in the arguments: it follows its video, gets the same new name
    // and is listed after the entries the user gave. notes.txt is no video and keeps its name. The
    // host path is reported as a location on C:.
    EXPECT_EQ(output.out, "C:\\src\\clip.MP4\tP:\\MP_ROOT\\100MNV01\\M4V00002.MP4\n"
                          "C:\\src\\notes.txt\tP:\\MP_ROOT\\100MNV01\\notes.txt\n"
                          "C:\\src\\clip.THM\tP:\\MP_ROOT\\100MNV01\\M4V00002.THM\n");
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(m_shell.lastFlags, 0x4048u);
}

TEST_F(TransferCommandsTest, CopyOffTheStickPrintsTitlesAndKeepsNamesTitlesCannotGive) {
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"運動会");
    // A slash cannot be part of a file name, so this title is unusable and the copy keeps the name
    // M4V00002.MP4, while the first video is named after its title.
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00002.MP4"), u"A/B");
    const auto output =
        Copy({"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4", "C:\\dst"});
    EXPECT_EQ(output.out, "P:\\MP_ROOT\\100MNV01\\M4V00001.MP4\tC:\\dst\\運動会.MP4\n"
                          "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4\tC:\\dst\\M4V00002.MP4\n");
    EXPECT_EQ(output.status, 0);
}

TEST_F(TransferCommandsTest, ACollisionCopyIsNamedAndTheUsersFileIsLeft) {
    m_temp.WriteFile("c/src/clip.mp4", "new");
    m_temp.WriteFile("stick/clip.mp4", "the user's");
    const auto output = Copy({"C:\\src\\clip.mp4", "P:\\"});
    // The stick's root holds no video with a PSP name yet, so the copy gets the first one and does
    // not meet the clip.mp4 that is already there.
    EXPECT_EQ(output.out, "C:\\src\\clip.MP4\tP:\\M4V00001.MP4\n");
    EXPECT_TRUE(Exists("stick/clip.mp4"));
}

TEST_F(TransferCommandsTest, FailuresAndItemsLeftOutAreReportedOnTheErrorStream) {
    m_temp.WriteFile("c/src/good.txt", "");
    m_temp.WriteFile("c/src/bad.txt", "");
    m_temp.WriteFile("c/dst/there.txt", "");
    // The fake shell fails the entries with these names, which lets one copy go wrong while the
    // others succeed.
    m_shell.failNames = {"bad.txt"};
    // there.txt already lies in the target folder. It is left out before the shell starts, so its
    // message comes before that of bad.txt, although bad.txt was named first. good.txt is still
    // copied, and either problem is enough for status 1.
    const auto output = Copy({"C:\\src\\bad.txt", "C:\\dst\\there.txt", "C:\\src\\good.txt", "C:\\dst"});
    EXPECT_EQ(output.out, "C:\\src\\good.txt\tC:\\dst\\good.txt\n");
    EXPECT_EQ(output.err, "kolva-cli: C:\\dst\\there.txt already lies in C:\\dst; left out\n"
                          "kolva-cli: cannot copy C:\\src\\bad.txt: scripted failure\n");
    EXPECT_EQ(output.status, 1);
}

TEST_F(TransferCommandsTest, AHostPathOnNoDriveStopsTheCommandBeforeAnything) {
    m_temp.WriteFile("c/src/a.txt", "");
    const auto output = Copy({"C:\\src\\a.txt", "/nowhere/b\n.txt", "C:\\dst"});
    EXPECT_EQ(output.status, 2);
    EXPECT_EQ(output.err, "kolva-cli: cannot copy /nowhere/b\\012.txt: not on any drive\n");
    // The first source is good, yet nothing may be copied: the arguments are all resolved before
    // the shell is run, so a mistake in a later one cannot leave half the work done.
    EXPECT_EQ(m_shell.runs, 0);
}

TEST_F(TransferCommandsTest, DeleteTakesTheThumbnailAlongAndReportsWhatWasDeclined) {
    m_temp.WriteFile("stick/clip.mp4", "");
    m_temp.WriteFile("stick/clip.THM", "");
    // One argument gives two messages, since the thumbnail is part of the same deletion and is
    // declined along with its video.
    auto output = Delete({"P:\\clip.mp4"}, false); // answered no
    EXPECT_EQ(output.status, 1);
    EXPECT_EQ(output.err, "kolva-cli: cannot delete P:\\clip.MP4: declined\n"
                          "kolva-cli: cannot delete P:\\clip.THM: declined\n");
    EXPECT_TRUE(Exists("stick/clip.mp4"));

    UnattendedFileOperationUi yes(true);
    // Permanent and with --yes, through an interface that agrees. A successful deletion prints
    // nothing on either stream, so the files themselves are checked.
    output = cli::DeleteForOutput({"P:\\clip.mp4"}, true, true, yes);
    EXPECT_EQ(output.status, 0);
    EXPECT_EQ(output.out, "");
    EXPECT_EQ(output.err, "");
    EXPECT_FALSE(Exists("stick/clip.mp4"));
    EXPECT_FALSE(Exists("stick/clip.THM"));
    EXPECT_EQ(m_shell.lastFlags, 0x4018u); // --yes: nobody is asked
}

TEST_F(TransferCommandsTest, WhatTheTrashCannotTakeIsLeftAndListedWithTheWayToDeleteIt) {
    // The shell leaves what it could not put in the trash, nobody being there to agree to more.
    class TrashlessShell final : public platform::IFileOperationService {
    public:
        unsigned flags = 0;
        // Stands in for a run in which a.MP4 could not go to the trash and b.txt could. It touches
        // no files and only fills in the records, from which the command must build its whole
        // report. The return value of 1 tells that something was left undone.
        int Run(platform::SHFILEOPSTRUCTA& operation, size_t, platform::IFileOperationUi&,
                std::vector<platform::FileOperationRecord>* records) override {
            flags = operation.fFlags;
            // The message in this record must not be printed: for NotTrashed the command has its
            // own text, which names --permanent as the way on.
            records->push_back(
                {"P:\\a.MP4", {}, platform::EntryOutcome::NotTrashed, "'a.mp4' を削除できません"});
            records->push_back({"C:\\b.txt", {}, platform::EntryOutcome::Done, {}});
            return 1;
        }
    } shell;
    // Replaces the fixture's shell for the rest of this test. It is declared after the shell, so
    // it is destroyed first.
    platform::ScopedFileOperationService guard(shell);
    UnattendedFileOperationUi yes(true);
    const auto output = cli::DeleteForOutput({"P:\\a.mp4", "C:\\b.txt"}, false, true, yes);
    // Compared with the 0x4018 of the permanent deletion above, this run without --permanent has
    // the bit 0x40 in addition.
    EXPECT_EQ(shell.flags, 0x4058u);
    // Only what was left is listed, and on standard output, so the error stream stays empty. The
    // status is still 1, because not everything asked for was done.
    EXPECT_EQ(output.out,
              "P:\\a.MP4\tthe trash cannot take it; left in place (--permanent deletes it for good)\n");
    EXPECT_EQ(output.err, "");
    EXPECT_EQ(output.status, 1);
}

TEST_F(TransferCommandsTest, AnErrorOfNoEntryIsReportedOnItsOwn) {
    class ComplainingShell final : public platform::IFileOperationService {
    public:
        // Reports two errors, one belonging to no entry (false) and one that the record of a.txt
        // carries as well (true).
        int Run(platform::SHFILEOPSTRUCTA&, size_t, platform::IFileOperationUi& ui,
                std::vector<platform::FileOperationRecord>* records) override {
            ui.ReportError("the trash cannot be reached", false);
            records->push_back({"C:\\a.txt", {}, platform::EntryOutcome::Failed, "'a.txt' を削除できません"});
            ui.ReportError("'a.txt' を削除できません", true);
            return 1;
        }
    } shell;
    platform::ScopedFileOperationService guard(shell);
    const auto output = Delete({"C:\\a.txt"}, false);
    // The error of a.txt appears once, although it came both in its record and through the
    // interface. The failures of entries are printed first and the general error after them, the
    // reverse of the order in which the shell reported them.
    EXPECT_EQ(output.err, "kolva-cli: cannot delete C:\\a.txt: 'a.txt' を削除できません\n"
                          "kolva-cli: the trash cannot be reached\n");
    EXPECT_EQ(output.status, 1);
}

TEST_F(TransferCommandsTest, InAShiftJisLocaleNamesAndMessagesAreShiftJis) {
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"運動会");
    // The failing file has no title to be named by. Its message is plain ASCII, so it is compared
    // below without conversion, unlike the line of the copied video.
    m_shell.failNames = {"M4V00002.MP4"};
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00002.MP4", "");
    const auto output =
        Copy({"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "P:\\MP_ROOT\\100MNV01\\M4V00002.MP4", "C:\\dst"});
    EXPECT_EQ(output.out, platform::Ansi("P:\\MP_ROOT\\100MNV01\\M4V00001.MP4\tC:\\dst\\運動会.MP4\n"));
    EXPECT_EQ(output.err, "kolva-cli: cannot copy P:\\MP_ROOT\\100MNV01\\M4V00002.MP4: scripted failure\n");
    // The shell's messages come in UTF-8 and go out in the terminal's encoding.
    EXPECT_EQ(cli::MessageForTerminal("'ビデオ' を削除できません"),
              platform::Ansi("'ビデオ' を削除できません"));
    // This character has no place in Shift-JIS, so the four bytes of its UTF-8 form are shown in
    // octal: F0 is 360, 9F is 237, 8E is 216 and A5 is 245. The newline is escaped too, so a
    // message cannot break its line.
    EXPECT_EQ(cli::MessageForTerminal("\xF0\x9F\x8E\xA5 a\n"), "\\360\\237\\216\\245 a\\012");
}

TEST(ProgressLineTest, BarPercentTimeLeftAndNameCutToTheWidth) {
    using std::chrono::milliseconds;
    struct Case {
        uint64_t done;
        uint64_t total;
        int elapsedMs;
        const char* name;
        size_t width;
        std::string expected;
    };
    // The time left is the elapsed time scaled by what remains: 25 of 100 in 3 s leaves 3 * 75 /
    // 25 = 9 s, and 1 of 1000 in 2 s leaves 1998 s, or 33.3 minutes, shown as 34. It is left out
    // when nothing is done yet or too little time has passed, and a finished copy still shows 1 s.
    // Up to the name the line takes 39 columns and a kanji needs two, so width 41 fits 運 and width
    // 40 fits none.
    const Case cases[] = {
        {25, 100, 3000, "a.MP4", 80, "[#####...............]  25%  9 s left  a.MP4"},
        {1, 1000, 2000, "a.MP4", 80, "[....................]   0%  34 min left  a.MP4"},
        {50, 100, 100, "a.MP4", 80, "[##########..........]  50%  a.MP4"}, // no rate yet
        {7, 0, 3000, "a.MP4", 80, "[....................]  a.MP4"},        // total unknown
        {100, 100, 3000, "運動会.MP4", 41, "[####################] 100%  1 s left  運"},
        {100, 100, 3000, "運動会.MP4", 40, "[####################] 100%  1 s left  "},
        {0, 10, 3000, "a\nb", 80, "[....................]   0%  a\\012b"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cli::FormatProgressLine(c.done, c.total, milliseconds(c.elapsedMs), c.name, c.width),
                  c.expected)
            << c.name;
    }
}

} // namespace
