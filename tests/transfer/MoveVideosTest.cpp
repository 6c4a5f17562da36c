// A move (a cut and paste) through the real file operation: videos onto the stick take the console's
// names with their thumbnails, videos off it their titles, and a thumbnail only ever follows its video.
#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "platform/linux/OperationTexts.h"
#include "tests/fakes/FailingFileIo.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/TempDir.h"
#include "tests/transfer/TransferWorld.h"
#include "transfer/ShellOperation.h"
#include "transfer/TransferList.h"

#include <gtest/gtest.h>

namespace transfertest {
namespace {

namespace fs = std::filesystem;
namespace texts = platform::host::texts;
using platform::EntryOutcome;
using platform::ErrorAnswer;
using Strings = std::vector<std::string>;

// C: a disk, P: the stick (same file system), S: another file system where there is one.
class MoveVideosTest : public ::testing::Test {
protected:
    // Every member is constructed before this body runs, so the folders and volumes can be filled
    // here. Both drives lie under one temporary folder, which is what puts C: and P: on the same
    // file system. No console folder exists on C:, and none of the videos are written yet.
    MoveVideosTest() {
        m_temp.MakeDir("c/src");
        m_temp.MakeDir("c/dst");
        m_temp.MakeDir("stick/MP_ROOT/100MNV01");
        m_volumes.Add('C', platform::DRIVE_FIXED, (m_temp.Path() / "c").string());
        m_volumes.Add('P', platform::DRIVE_REMOVABLE, (m_temp.Path() / "stick").string());
    }

    // Adds S: on a second file system and returns false when the machine has none; a test that
    // needs S: has to skip then, since no such volume was added. The folder is kept in m_other
    // because it must outlive this call: the volume refers to it for the rest of the test.
    bool MakeOtherDrive() {
        const fs::path base = fakes::OtherFileSystemThan(m_temp.Path());
        if (base.empty()) {
            return false;
        }
        m_other = std::make_unique<fakes::TempDir>(base);
        m_volumes.Add('S', platform::DRIVE_REMOVABLE, m_other->MakeDir("stick").string());
        m_other->MakeDir("stick/MP_ROOT/100MNV01");
        return true;
    }

    fs::path Host(const std::string& relative) const { return m_temp.Path() / relative; }
    std::vector<std::string> Names(const fs::path& folder) const { return fakes::SortedNames(folder); }

    /// Moves the sources into the target as a paste of cut files does: the list with its thumbnails.
    FileOperationReport Move(const Strings& sources, const std::string& target) {
        // The request holds bare pointers into this string and into target, so both must stay
        // alive and unchanged in size until RunShellOperation returns. MakeTransferList adds the
        // thumbnails, which is why a test names only the videos and still gets more results than
        // sources.
        const std::string list = platform::MakePathList(MakeTransferList(sources, target).entries);
        FileOperationRequest request;
        request.pathList = list.data();
        request.capacity = list.size();
        request.target = target.c_str();
        request.wFunc = platform::FO_MOVE;
        request.flags = platform::FOF_ALLOWUNDO;
        return RunShellOperation(request, m_ui);
    }

    // Members are destroyed in reverse order, so each guard below is gone before the fake it was
    // given. Moving a guard above its fake would hand it an object not yet constructed.
    platform::ScopedCodePage m_codePage{platform::kCodePageUtf8};
    fakes::TempDir m_temp;
    fakes::FakeVolumes m_volumes;
    platform::ScopedVolumeService m_volumeGuard{m_volumes};
    fakes::FailingFileIo m_io;
    platform::host::ScopedFileIo m_ioGuard{m_io};
    fakes::ScriptedFileOperationUi m_ui;
    std::unique_ptr<fakes::TempDir> m_other;
};

// M4V00001 is taken on the stick, so clip.mp4 becomes M4V00002.MP4 and its thumbnail takes the
// same number. The text file keeps its name. Results follow the list: the two chosen files first,
// then the thumbnail that was added behind them.
TEST_F(MoveVideosTest, OntoTheStickVideosTakeConsoleNamesWithTheirThumbnails) {
    m_temp.WriteFile("stick/MP_ROOT/100MNV01/M4V00001.MP4", "one");
    m_temp.WriteFile("c/src/clip.mp4", "video");
    m_temp.WriteFile("c/src/clip.THM", "thumb");
    m_temp.WriteFile("c/src/notes.txt", "notes");
    const auto report = Move({"C:\\src\\clip.mp4", "C:\\src\\notes.txt"}, "P:\\MP_ROOT\\100MNV01");
    EXPECT_EQ(Results(report),
              (Strings{"P:\\MP_ROOT\\100MNV01\\M4V00002.MP4", "P:\\MP_ROOT\\100MNV01\\notes.txt",
                       "P:\\MP_ROOT\\100MNV01\\M4V00002.THM"}));
    EXPECT_EQ(Names(Host("stick/MP_ROOT/100MNV01")),
              (Strings{"M4V00001.MP4", "M4V00002.MP4", "M4V00002.THM", "notes.txt"}));
    EXPECT_EQ(fakes::ReadBytes(Host("stick/MP_ROOT/100MNV01/M4V00002.THM")), "thumb");
    // An empty source folder is what tells this move from a copy, and it shows that the thumbnail
    // left along with its video.
    EXPECT_EQ(Names(Host("c/src")), Strings{});
    EXPECT_EQ(report.shellResult, 0);
}

// Between two file systems a plain rename is impossible, so the data has to be copied and the
// source removed. The test checks that the titles are still applied on this way and that nothing
// stays behind on S:.
TEST_F(MoveVideosTest, OffTheStickVideosTakeTheirTitlesAcrossFileSystems) {
    if (!MakeOtherDrive()) {
        GTEST_SKIP() << "no second file system (/dev/shm) to move across";
    }
    fakes::WriteTitledMp4(m_other->Path() / "stick/MP_ROOT/100MNV01/M4V00001.MP4", u"運動会");
    m_other->WriteFile("stick/MP_ROOT/100MNV01/M4V00001.THM", "thumb");
    const auto report = Move({"S:\\MP_ROOT\\100MNV01\\M4V00001.MP4"}, "C:\\dst");
    EXPECT_EQ(Results(report), (Strings{"C:\\dst\\運動会.MP4", "C:\\dst\\運動会.THM"}));
    EXPECT_EQ(Names(Host("c/dst")), (Strings{"運動会.MP4", "運動会.THM"}));
    EXPECT_EQ(Names(m_other->Path() / "stick/MP_ROOT/100MNV01"), Strings{});
    EXPECT_TRUE(m_ui.errors.empty());
}

TEST_F(MoveVideosTest, AThumbnailStaysWhereItIsWhenItsVideoDoesNotMove) {
    if (!MakeOtherDrive()) {
        GTEST_SKIP() << "no second file system (/dev/shm) to move across";
    }
    m_temp.WriteFile("c/src/clip.mp4", "video");
    m_temp.WriteFile("c/src/clip.THM", "thumb");
    // Opening the video fails with EACCES, so its data cannot be read for the move to the other
    // file system. The thumbnail is not matched by this path and could have been moved by itself;
    // the test shows that it is not.
    m_io.openPathPart = "src/clip.mp4";
    m_io.open = {EACCES, -1};
    m_ui.errorAnswers = {ErrorAnswer::Skip};
    const auto report = Move({"C:\\src\\clip.mp4"}, "S:\\MP_ROOT\\100MNV01");
    EXPECT_EQ(Results(report), (Strings{"-", "-"}));
    // Entry 1 is the thumbnail, listed after the video. It carries a reason of its own, that its
    // video did not move, and not the EACCES of the video.
    EXPECT_EQ(report.entries[1].record.reason, texts::MoveError("clip.THM", texts::kVideoNotMoved));
    EXPECT_NE(report.shellResult, 0);
    EXPECT_EQ(Names(Host("c/src")), (Strings{"clip.THM", "clip.mp4"}));
    EXPECT_EQ(Names(m_other->Path() / "stick/MP_ROOT/100MNV01"), Strings{});
}

// Here the copy succeeds and only the removal of the source fails, so the video ends up in both
// places. Moving the thumbnail would leave the video on the disk without one, hence the copy.
TEST_F(MoveVideosTest, AVideoWhoseSourceHadToStayGetsACopyOfItsThumbnail) {
    if (!MakeOtherDrive()) {
        GTEST_SKIP() << "no second file system (/dev/shm) to move across";
    }
    m_temp.WriteFile("c/src/clip.mp4", "video");
    m_temp.WriteFile("c/src/clip.THM", "thumb");
    m_io.unlinkName = "clip.mp4";
    m_io.unlink = {EACCES, -1};
    m_ui.errorAnswers = {ErrorAnswer::Skip};
    const auto report = Move({"C:\\src\\clip.mp4"}, "S:\\MP_ROOT\\100MNV01");
    // The video is on the stick under its console name, and still on the disk: each keeps a thumbnail.
    EXPECT_EQ(Results(report),
              (Strings{"S:\\MP_ROOT\\100MNV01\\M4V00001.MP4", "S:\\MP_ROOT\\100MNV01\\M4V00001.THM"}));
    // Declined does not mean that nothing arrived: the skipped error concerned the source that had
    // to stay, and the entry still has its result path on S:. The thumbnail counts as Done
    // although its own source also remains.
    EXPECT_EQ(report.entries[0].record.outcome, EntryOutcome::Declined);
    EXPECT_EQ(report.entries[1].record.outcome, EntryOutcome::Done);
    EXPECT_EQ(Names(Host("c/src")), (Strings{"clip.THM", "clip.mp4"}));
    EXPECT_EQ(Names(m_other->Path() / "stick/MP_ROOT/100MNV01"), (Strings{"M4V00001.MP4", "M4V00001.THM"}));
}

} // namespace
} // namespace transfertest
