/*
 * Runs the exit path for signals in child processes: each child installs the pipe, brings title
 * renames or a copy under way on the stick's folder, raises a signal and calls HandleExitSignal
 * itself. Parent and child share the temporary folder on disk, so the parent can judge the result
 * by the files the child left behind. In the tests that raise a signal, exit code 1 stands for a
 * setup that did not come about and 2 for a program that outlived its signal; neither passes for
 * KilledBySignal.
 */
#include "transfer/ExitSignals.h"

#include "platform/FileOperation.h"
#include "tests/fakes/FailingFileIo.h"
#include "tests/fakes/FakeFileOperations.h"
#include "tests/transfer/TitledStick.h"
#include "transfer/HeldRenames.h"

#include <csignal>

namespace {

namespace fs = std::filesystem;
using transfertest::TitledStick;

class ExitSignalsTest : public TitledStick {};

// The program dies of the signal after the names are back, held and around a drag alike.
TEST_F(ExitSignalsTest, TermIntAndHupPutTheNamesBackBeforeTheEnd) {
    // Each round starts from the names the round before put back, since the children rename the
    // same files on disk.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EXIT(
            {
                const int fd = InstallExitSignalPipe();
                std::string held = Buffer({"M4V00001.MP4", "M4V00001.THM"});
                HoldRenames(TitleRenames::Make(held.data(), held.size()), nullptr);
                std::string dragged = Buffer({"M4V00002.MP4"});
                TitleRenames drag = TitleRenames::Make(dragged.data(), dragged.size());
                if (fd < 0 || !fs::exists(Host("花火.MP4")) || !fs::exists(Host("海.MP4"))) {
                    // Without this check the test could pass with names that had never been
                    // changed. _Exit runs no destructors, so no clean-up of drag or of the fixture
                    // gets into the result.
                    std::_Exit(1);
                }
                std::raise(signal);
                HandleExitSignal(fd);
                std::_Exit(2);
            },
            ::testing::KilledBySignal(signal), "");
        EXPECT_TRUE(fs::exists(Host("M4V00001.MP4"))) << signal;
        EXPECT_TRUE(fs::exists(Host("M4V00001.THM"))) << signal;
        EXPECT_TRUE(fs::exists(Host("M4V00002.MP4"))) << signal;
        EXPECT_TRUE(Journals().empty()) << signal;
    }
}

// A copy runs on a worker while the window's thread handles the signal: the file it is writing is
// removed before the program ends.
TEST_F(ExitSignalsTest, ACopyUnderWayLeavesNoPartialFile) {
    m_temp.WriteFile("big.bin", std::string(9 << 20, 'b'));
    m_temp.MakeDir("stick/copies");
    for (int signal : {SIGTERM, SIGHUP}) {
        EXPECT_EXIT(
            {
                const int fd = InstallExitSignalPipe();
                fakes::FailingFileIo io;
                platform::host::ScopedFileIo ioGuard(io);
                io.afterWrite = [&](uint64_t) {
                    // One name in the folder proves that there is a partial file to remove;
                    // otherwise an empty folder at the end would prove nothing.
                    if (fd < 0 || fakes::SortedNames(m_temp.Path() / "stick/copies").size() != 1) {
                        std::_Exit(1); // no temporary file being written
                    }
                    // Raised and handled inside the write hook, so the copy cannot finish before
                    // the signal is dealt with.
                    std::raise(signal);
                    HandleExitSignal(fd);
                };
                m_volumes.Add('C', platform::DRIVE_FIXED, m_temp.Path().string());
                const std::string list = platform::MakePathList({"C:\\big.bin"});
                platform::SHFILEOPSTRUCTA operation;
                operation.wFunc = platform::FO_COPY;
                operation.pFrom = list.data();
                operation.pTo = "P:\\copies";
                fakes::ScriptedFileOperationUi ui;
                platform::SHFileOperationA(&operation, list.size(), ui);
                std::_Exit(2);
            },
            ::testing::KilledBySignal(signal), "");
        // The next round relies on this too: a file left here would make its count of names 2 and
        // end its child with 1.
        EXPECT_EQ(fakes::SortedNames(m_temp.Path() / "stick/copies"), std::vector<std::string>{}) << signal;
    }
}

// In a child too, so that this test program keeps the signals' own actions.
TEST_F(ExitSignalsTest, NoSignalNotedChangesNothing) {
    // Exit code 0 needs all of it: HandleExitSignal returned, a second install gave the same
    // descriptor, the hold still stands and the title is still on disk.
    EXPECT_EXIT(
        {
            const int fd = InstallExitSignalPipe();
            std::string held = Buffer({"M4V00001.MP4"});
            HoldRenames(TitleRenames::Make(held.data(), held.size()), nullptr);
            HandleExitSignal(fd);
            const bool same = fd >= 0 && InstallExitSignalPipe() == fd;
            std::_Exit(same && HasHeldRenames() && fs::exists(Host("花火.MP4")) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
