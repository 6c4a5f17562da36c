// RunFileOperation from the window: the shell is called with every caller's flags and the window as
// owner, the copied videos are named, and the list is re-listed when the target is the location on
// show, its path byte for byte.
#include "app/CMainDlg.h"
#include "browser/CFileListCtrl.h"
#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/fakes/Mp4Builder.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/StickAndDisk.h"
#include "transfer/HeldRenames.h"
#include "transfer/gui/FileOperationDialogs.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Strings = std::vector<std::string>;

// Runs CFileListCtrl::RunFileOperation against a stick and a disk laid out in a temporary folder,
// with scripted answers in place of the dialogs. The tests name paths in the console's drive form,
// such as C:\dst, and use Host to reach the same files on the machine.
class RunFileOperationTest : public ::testing::Test, protected fakes::StickAndDisk {
protected:
    RunFileOperationTest() {
        m_temp.MakeDir("c/dst/sub");
        fakes::WriteTitledMp4(Host("c/src/clip.mp4"), u"運動会");
        m_temp.WriteFile("c/src/clip.THM", "jpeg");
        m_temp.WriteFile("c/src/notes.txt", "");
    }

    // The texts of the list's rows in the order shown, which may be titles where the files on disk
    // have other names.
    static Strings Shown(const CFileListCtrl& list) {
        Strings texts;
        for (int row = 0; row < list.Model()->rowCount(); ++row) {
            texts.push_back(list.Model()->index(row).data().toString().toStdString());
        }
        return texts;
    }

    // Hands over the entries as one NUL-separated list with its full byte size, and expects the
    // result 1. The default flags are those of a caller that allows undo.
    void Run(CFileListCtrl& list, const Strings& entries, const char* target, unsigned wFunc,
             unsigned flags = platform::FOF_ALLOWUNDO) {
        const std::string pathList = platform::MakePathList(entries);
        EXPECT_EQ(list.RunFileOperation(pathList.data(), pathList.size(), target, wFunc, flags), 1);
    }

    // Declared before the guard that installs it. Members are destroyed in reverse order, so the
    // guard lets go of these dialogs while they still exist.
    fakes::ScriptedFileOperationUi m_dialogs;
    ScopedFileOperationDialogs m_dialogGuard{m_dialogs};
};

TEST_F(RunFileOperationTest, ReListsOnlyWhenTheTargetIsTheLocationOnShowByteForByte) {
    struct Case {
        const char* name;
        const char* target;
        bool reListed;
    };
    const Case cases[] = {
        {"the folder on show", "C:\\dst", true},
        {"a subfolder", "C:\\dst\\sub", false},
        {"the same folder in another case", "c:\\DST", false},
        {"the same folder with a backslash", "C:\\dst\\", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFileListCtrl list;
        ASSERT_EQ(list.NavigateTo("C:\\dst"), 0);
        // Counted as navigations: the folder is live, so what is written there shows either way.
        QSignalSpy navigated(&list, &CFileListCtrl::Navigated);
        Run(list, {"C:\\src\\notes.txt"}, c.target, platform::FO_COPY);
        EXPECT_EQ(navigated.count(), c.reListed ? 1 : 0);
        // Each case starts with neither copy present, so that no copy meets a file left by the
        // case before. Just one of the two can exist; remove() returns false for the other without
        // throwing.
        std::filesystem::remove(Host("c/dst/notes.txt"));
        std::filesystem::remove(Host("c/dst/sub/notes.txt"));
    }
}

// The desktop and My Documents are on show under their names; a drop into them names their paths.
TEST_F(RunFileOperationTest, ACopyIntoTheDesktopOrMyDocumentsOnShowReLists) {
    m_temp.MakeDir("c/home/Desktop");
    m_temp.MakeDir("c/home/Documents");
    // Both variables point into the test's own folder, so the desktop and documents folders of
    // whoever runs the test stay out of it.
    fakes::ScopedEnv home("HOME", Host("c/home").string());
    fakes::ScopedEnv config("XDG_CONFIG_HOME", Host("c/home/.config").string());
    const struct {
        const char* shown;
        const char* folder;
        const char* target;
    } cases[] = {
        {"デスクトップ", "c/home/Desktop", "C:\\home\\Desktop"},
        {"マイ ドキュメント", "c/home/Documents", "C:\\home\\Documents"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        CFileListCtrl list;
        ASSERT_EQ(list.NavigateTo(platform::Ansi(c.shown)), 0);
        ASSERT_EQ(list.m_currentPath, platform::Ansi(c.shown));
        // Put there after the list was filled and without going through it. It can appear below
        // only if the list has read the folder again; the count of one also rules out rows added
        // twice.
        m_temp.WriteFile(std::string(c.folder) + "/behind.txt", "");
        Run(list, {"C:\\src\\notes.txt"}, c.target, platform::FO_COPY);
        const Strings texts = Shown(list);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "behind.txt"), 1);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), "notes.txt"), 1);
    }
}

TEST_F(RunFileOperationTest, ADeleteInTheFolderOnShowReLists) {
    m_temp.WriteFile("c/dst/old.txt", "");
    CFileListCtrl list;
    ASSERT_EQ(list.NavigateTo("C:\\dst"), 0);
    ASSERT_EQ(Shown(list), (Strings{"old.txt", "sub"}));
    // The delete asks once before it starts, and this is the scripted yes. The check on questions
    // makes sure that it was really asked.
    m_dialogs.answers = {true};
    Run(list, {"C:\\dst\\old.txt"}, list.m_currentPath.c_str(), platform::FO_DELETE);
    EXPECT_EQ(Shown(list), (Strings{"sub"}));
    ASSERT_EQ(m_dialogs.questions.size(), 1u);
    // RunFileOperation adds 0x4008 to the caller's flags: FOF_ALLOWUNDO, the default in Run, gives
    // 0x4048, and 0 gives 0x4008.
    EXPECT_EQ(m_shell.lastFlags, 0x4048u);
}

TEST_F(RunFileOperationTest, ACopyOntoTheStickShowsTheVideoUnderItsTitle) {
    CFileListCtrl list;
    ASSERT_EQ(list.NavigateTo("P:\\"), 0);
    // The source is named clip.MP4 although the file on disk is clip.mp4, so the lookup has to
    // ignore case. On the stick both files get the console's numbered name, while the list shows
    // the title stored inside the video and no row for its thumbnail.
    Run(list, {"C:\\src\\clip.MP4", "C:\\src\\clip.THM"}, "P:\\", platform::FO_COPY);
    EXPECT_EQ(Shown(list), (Strings{"PSP", "運動会.MP4"}));
    EXPECT_TRUE(Exists("stick/M4V00001.MP4"));
    EXPECT_TRUE(Exists("stick/M4V00001.THM"));
}

TEST_F(RunFileOperationTest, TitleNamesHeldAfterADragGoBackBeforeTheCopy) {
    // A drag left the stick's video under its title; the copy must meet it under its own name.
    fakes::ScopedEnv state("XDG_STATE_HOME", Host("state").string());
    m_temp.MakeDir("stick/MP_ROOT/100MNV01");
    fakes::WriteTitledMp4(Host("stick/MP_ROOT/100MNV01/M4V00001.MP4"), u"花火");
    std::string dragged = platform::MakePathList({"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4"});
    // The list ends at its double NUL, so the 260 zero bytes added here don't change what it
    // names.
    dragged.resize(dragged.size() + 260, '\0');
    HoldRenames(TitleRenames::Make(dragged.data(), dragged.size()), nullptr);
    ASSERT_TRUE(Exists("stick/MP_ROOT/100MNV01/花火.MP4"));

    CFileListCtrl list;
    // No file has this name on disk at this moment, because the held rename has it as 花火.MP4. The
    // copy can find its source only if the names are put back first.
    Run(list, {"P:\\MP_ROOT\\100MNV01\\M4V00001.MP4"}, "C:\\dst", platform::FO_COPY);
    EXPECT_FALSE(HasHeldRenames());
    EXPECT_EQ(Names("stick/MP_ROOT/100MNV01"), (Strings{"M4V00001.MP4"}));
    // On the disk the copy is named after its title, while the original on the stick keeps its
    // numbered name.
    EXPECT_EQ(Names("c/dst"), (Strings{"sub", "花火.MP4"}));
}

TEST_F(RunFileOperationTest, TheShellGetsTheCallersFlagsAndTheMainWindowAsOwner) {
    // Takes the place of the fixture's own file operations while the guard lives. It notes each
    // call, so the flags and the owner can be checked as they were passed.
    fakes::RecordingFileOperations recording;
    platform::ScopedFileOperationService guard(recording);
    {
        // A list without a parent window, so there is no owner to pass on; the list inside
        // CMainDlg below has one.
        CFileListCtrl list;
        Run(list, {"C:\\src\\notes.txt"}, "C:\\dst", platform::FO_DELETE, 0);
    }
    auto window = std::make_unique<CMainDlg>();
    Run(*window->m_fileList, {"C:\\src\\notes.txt"}, "P:\\", platform::FO_COPY);
    // Destroyed while the recorder is still installed. The checks below read just the recorded
    // values, not the window.
    window.reset();

    ASSERT_EQ(recording.calls.size(), 2u);
    EXPECT_EQ(recording.calls[0].flags, 0x4008u);
    EXPECT_EQ(recording.calls[0].wFunc, platform::FO_DELETE);
    EXPECT_FALSE(recording.calls[0].hadOwner);
    EXPECT_EQ(recording.calls[1].flags, 0x4048u);
    EXPECT_EQ(recording.calls[1].target, "P:\\");
    EXPECT_EQ(recording.calls[1].sources, (Strings{"C:\\src\\notes.txt"}));
    EXPECT_TRUE(recording.calls[1].hadOwner);
}

} // namespace
