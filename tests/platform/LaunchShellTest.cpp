/*
 * Opens drive locations through ShellExecuteExA and SHOpenWithDialog and checks which start
 * reaches the launcher and what the user is told. The files are real and lie behind D:, while the
 * launcher and the windows are fakes that record each call and reply with what the test has set. A
 * test therefore sets the results and choices first, makes the call, and then reads the recorded
 * calls, offers and messages. The open-with tests build on the same fixture, adding one file and a
 * list of two applications.
 */
#include "platform/CodePage.h"
#include "platform/Launch.h"
#include "platform/shell/Malloc.h"
#include "platform/shell/ShellFolder.h"
#include "tests/fakes/FakeLaunch.h"
#include "tests/fakes/FakeVolumes.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::LaunchStatus;

/// Drive D: over a temporary folder, a recording launcher and the test's answers to the windows.
class LaunchShellTest : public ::testing::Test {
protected:
    LaunchShellTest() { volumes.Add('D', platform::DRIVE_FIXED, temp.Path().string()); }

    // Gives the path on disk of a name at the root of D:, for comparison with the path the
    // launcher received.
    std::string Host(const char* name) const { return (temp.Path() / name).string(); }

    // Runs ShellExecuteExA with only a file name set. The result is returned and the code from
    // hInstApp is kept in the fixture, so a test can check both after one call.
    bool Open(const char* location) {
        platform::SHELLEXECUTEINFOA info;
        info.lpFile = location;
        const bool done = platform::ShellExecuteExA(&info, ui);
        code = info.hInstApp;
        return done;
    }

    fakes::TempDir temp;
    // Each scoped installer stands below the object it installs and is therefore destroyed first,
    // which keeps an installed service from outliving its object.
    fakes::FakeVolumes volumes;
    platform::ScopedVolumeService installedVolumes{volumes};
    platform::ScopedCodePage codePage{platform::kCodePageUtf8};
    fakes::RecordingLaunchService launcher;
    platform::ScopedLaunchService installedLauncher{launcher};
    fakes::ScriptedLaunchUi ui;
    intptr_t code = 0;
};

TEST_F(LaunchShellTest, OpensTheFileOfALocationWithItsDefaultApplication) {
    temp.WriteFile("Notes.txt", "x");
    // Names ignore case as on the stick; the application gets the name as it is on disk.
    EXPECT_TRUE(Open("D:\\NOTES.TXT"));
    // By the shell's convention a value above 32 means success, and the error codes lie at or
    // below it.
    EXPECT_GT(code, 32);
    ASSERT_EQ(launcher.calls.size(), 1u);
    // An empty id asks for the default application; the open-with tests expect a concrete id here.
    EXPECT_EQ(launcher.calls[0].appId, "");
    EXPECT_EQ(launcher.calls[0].hostPath, Host("Notes.txt"));
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_TRUE(ui.offers.empty());
}

TEST_F(LaunchShellTest, OpensTheItemOfAnIdentifierList) {
    temp.WriteFile("a b.txt", "x");
    std::unique_ptr<platform::IShellFolder> desktop;
    ASSERT_EQ(platform::SHGetDesktopFolder(&desktop), platform::S_OK);
    platform::LPITEMIDLIST list = nullptr;
    ASSERT_EQ(desktop->ParseDisplayName(u"D:\\a b.txt", &list), platform::S_OK);
    platform::SHELLEXECUTEINFOA info;
    // With this mask the identifier list decides what is opened. The file name set beside it does
    // not exist, so using it by mistake would fail the test.
    info.fMask = platform::SEE_MASK_INVOKEIDLIST;
    info.lpIDList = list;
    info.lpFile = "D:\\not this one";
    EXPECT_TRUE(platform::ShellExecuteExA(&info, ui));
    // The parsed list belongs to the caller and goes back to the shell's allocator. It is freed
    // before the next ASSERT, which could leave the test early.
    platform::SHGetMalloc()->Free(list);
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].hostPath, Host("a b.txt"));
}

TEST_F(LaunchShellTest, FailuresAreReportedExceptAMissingAssociation) {
    // Each row gives the launcher's status, the code the caller must see and whether a message is
    // due. A missing association fails without a message, so the caller can react to the code
    // itself.
    const struct {
        const char* name;
        LaunchStatus status;
        intptr_t code;
        bool message;
    } cases[] = {
        {"plain.txt", LaunchStatus::Started, platform::kShellExecuteDone, false},
        {"unknown.xyz", LaunchStatus::NoApplication, platform::SE_ERR_NOASSOC, false},
        {"gone.prog", LaunchStatus::ProgramMissing, platform::SE_ERR_FNF, true},
        {"broken.prog", LaunchStatus::CannotStart, platform::SE_ERR_ACCESSDENIED, true},
    };
    for (const auto& c : cases) {
        // The file has to exist, or the call would end as a vanished file before the launcher is
        // asked.
        temp.WriteFile(c.name, "x");
        launcher.results[c.name] = {c.status, c.message ? "the reason" : ""};
        // The same ui serves all rows, so messages of an earlier row must not count for this one.
        ui.messages.clear();
        EXPECT_EQ(Open(("D:\\" + std::string(c.name)).c_str()), c.status == LaunchStatus::Started) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
        ASSERT_EQ(ui.messages.size(), c.message ? 1u : 0u) << c.name;
        if (c.message) {
            EXPECT_EQ(ui.messages[0].fileName, c.name);
            EXPECT_EQ(ui.messages[0].reason, "the reason");
        }
    }
    // Even the row without an application brings up no open-with window; ShellExecuteExA only
    // returns the code.
    EXPECT_TRUE(ui.offers.empty());
}

TEST_F(LaunchShellTest, AVanishedFileIsReportedAndNoApplicationAsked) {
    EXPECT_FALSE(Open("D:\\gone.txt"));
    EXPECT_EQ(code, platform::SE_ERR_FNF);
    EXPECT_TRUE(launcher.calls.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].fileName, "gone.txt");
    EXPECT_EQ(ui.messages[0].reason, "ファイルが見つかりません。");
}

TEST_F(LaunchShellTest, TheFileNameIsFoundPastDoubleByteCharacters) {
    // Under Shift-JIS the second byte of "表" is a backslash; the name shown is still the whole name.
    platform::ScopedCodePage shiftJis(platform::kCodePageShiftJis);
    // Ansi has to run after the code page is switched, so that the location holds Shift-JIS bytes.
    // A search for the last backslash byte would stop inside "表" and leave only ".txt" as the
    // name.
    const std::string location = platform::Ansi("D:\\表示\\表.txt");
    // No such file was written. The failure is wanted, because its message carries the file name
    // under test.
    EXPECT_FALSE(Open(location.c_str()));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].fileName, "表.txt");
}

TEST_F(LaunchShellTest, ItemsWithoutAPathAndOtherVerbsOpenNothing) {
    // The computer item is a valid shell item with no file behind it, so there is nothing to hand
    // to the launcher.
    platform::LPITEMIDLIST computer = nullptr;
    ASSERT_EQ(platform::SHGetSpecialFolderLocation(nullptr, platform::CSIDL_DRIVES, &computer),
              platform::S_OK);
    platform::SHELLEXECUTEINFOA info;
    info.fMask = platform::SEE_MASK_INVOKEIDLIST;
    info.lpIDList = computer;
    EXPECT_FALSE(platform::ShellExecuteExA(&info, ui));
    EXPECT_EQ(info.hInstApp, platform::SE_ERR_NOASSOC);
    platform::SHGetMalloc()->Free(computer);

    // This file exists, so the refusal can only come from the verb.
    temp.WriteFile("doc.txt", "x");
    platform::SHELLEXECUTEINFOA print;
    print.lpVerb = "print";
    print.lpFile = "D:\\doc.txt";
    EXPECT_FALSE(platform::ShellExecuteExA(&print, ui));
    // Covers both calls above: neither reached the launcher, and neither showed a message.
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_TRUE(ui.messages.empty());
}

// Adds a file and two applications to offer for it. Their order matters, because a choice names an
// application by its index: 0 is the viewer, 1 the editor.
class OpenWithTest : public LaunchShellTest {
protected:
    OpenWithTest() {
        temp.WriteFile("data.kvt", "x");
        launcher.apps = {{"viewer.desktop", "Viewer", "viewer", true},
                         {"editor.desktop", "Editor", "", false}};
    }
};

TEST_F(OpenWithTest, TheChosenApplicationOpensTheFile) {
    // Index 1 picks the editor, and false leaves the default for the type as it was.
    ui.choices.push_back(platform::OpenWithChoice{1, false});
    EXPECT_TRUE(platform::SHOpenWithDialog("D:\\data.kvt", ui));
    ASSERT_EQ(ui.offers.size(), 1u);
    EXPECT_EQ(ui.offers[0].fileName, "data.kvt");
    ASSERT_EQ(ui.offers[0].apps.size(), 2u);
    EXPECT_EQ(ui.offers[0].apps[0].id, "viewer.desktop");
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].appId, "editor.desktop");
    EXPECT_EQ(launcher.calls[0].hostPath, Host("data.kvt"));
    EXPECT_TRUE(launcher.defaultsSet.empty());
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenWithTest, AlwaysUseMakesTheChoiceTheDefaultForTheType) {
    ui.choices.push_back(platform::OpenWithChoice{0, true});
    EXPECT_TRUE(platform::SHOpenWithDialog("D:\\data.kvt", ui));
    ASSERT_EQ(launcher.defaultsSet.size(), 1u);
    // The default is recorded as the application's id together with the content type the launcher
    // reports for the file.
    EXPECT_EQ(launcher.defaultsSet[0], std::make_pair(std::string("viewer.desktop"), launcher.contentType));
    ASSERT_EQ(launcher.calls.size(), 1u);
    EXPECT_EQ(launcher.calls[0].appId, "viewer.desktop");
}

TEST_F(OpenWithTest, ADefaultThatCannotBeWrittenIsToldAndTheFileStillOpens) {
    // Only writing the default fails. The start is a separate step and must still happen, so one
    // message and one call are expected.
    launcher.setDefaultError = "read-only configuration";
    ui.choices.push_back(platform::OpenWithChoice{0, true});
    EXPECT_TRUE(platform::SHOpenWithDialog("D:\\data.kvt", ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].reason, "read-only configuration");
    EXPECT_EQ(launcher.calls.size(), 1u);
}

TEST_F(OpenWithTest, CancelOrNoAnswerOpensNothing) {
    // Two answers for the two calls below: the first is a cancel, the second an index beyond the
    // two applications. Its "always" flag must not set a default either.
    ui.choices.push_back(std::nullopt);
    ui.choices.push_back(platform::OpenWithChoice{2, true}); // past the end of the list
    EXPECT_FALSE(platform::SHOpenWithDialog("D:\\data.kvt", ui));
    EXPECT_FALSE(platform::SHOpenWithDialog("D:\\data.kvt", ui));
    // The window was offered both times, so it was the answer that stopped the start.
    EXPECT_EQ(ui.offers.size(), 2u);
    EXPECT_TRUE(launcher.calls.empty());
    EXPECT_TRUE(launcher.defaultsSet.empty());
}

TEST_F(OpenWithTest, AFailedStartIsReported) {
    // This is the result for a start with a chosen application, set apart from the per-file
    // results the ShellExecuteExA tests use.
    launcher.openWithResult = {LaunchStatus::CannotStart, "no way"};
    ui.choices.push_back(platform::OpenWithChoice{0, false});
    EXPECT_FALSE(platform::SHOpenWithDialog("D:\\data.kvt", ui));
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].fileName, "data.kvt");
    EXPECT_EQ(ui.messages[0].reason, "no way");
}

TEST_F(OpenWithTest, AVanishedFileIsReportedBeforeAnyChoice) {
    // No choice is queued, as the missing file has to be noticed before the window is offered.
    EXPECT_FALSE(platform::SHOpenWithDialog("D:\\other.kvt", ui));
    EXPECT_TRUE(ui.offers.empty());
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].fileName, "other.kvt");
}

} // namespace
