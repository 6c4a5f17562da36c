/*
 * Tests ejecting a volume with a real FAT image mounted through FUSE, and the reading of unmount
 * error text without any mount. The fixture mounts a fresh image on a temporary folder for each
 * test, or skips the test where that is not possible. Tests then write to the stick or keep it
 * busy, call EjectVolume, and compare its outcome with the kernel's own mount table.
 */
#include "platform/linux/Eject.h"

#include "tests/fakes/TempDir.h"
#include "tests/platform/FatImage.h"

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::host::EjectFailure;
using platform::host::EjectVolume;

// Asks the kernel's table instead of trusting what the eject reported. If the table cannot be
// read, the answer is false.
bool IsMountPoint(const fs::path& folder) {
    std::ifstream table("/proc/self/mountinfo");
    // Fields in the table are separated by spaces, so the spaces on both sides keep "/tmp/a/stick"
    // from matching "/tmp/a/stick2".
    const std::string wanted = " " + folder.string() + " ";
    for (std::string line; std::getline(table, line);) {
        if (line.find(wanted) != std::string::npos) {
            return true;
        }
    }
    return false;
}

class EjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string why = optest::FatImage::Unavailable();
        if (!why.empty()) {
            // Returns from SetUp and skips the test body, so image is never used while it is null.
            GTEST_SKIP() << why;
        }
        image = std::make_unique<optest::FatImage>(temp.Path(), stick, 4096);
        ASSERT_TRUE(image->Mounted());
    }

    // The order matters: stick is built from temp.Path(), and members are destroyed in reverse, so
    // the image goes before the folder it was made in.
    fakes::TempDir temp;
    fs::path stick = temp.Path() / "stick";
    std::unique_ptr<optest::FatImage> image;
};

// No D-Bus and no volume monitor that shows a FUSE mount in /tmp: the unmount program does it.
TEST_F(EjectTest, AFuseStickIsWrittenOutAndUnmounted) {
    fakes::WriteBytes(stick / "M4V00001.MP4", std::string(100000, 'v'));
    const auto outcome = EjectVolume(stick.string());
    EXPECT_TRUE(outcome.Ejected()) << outcome.message;
    EXPECT_FALSE(IsMountPoint(stick));
    // What was written is in the image: it is there when the stick is put back.
    ASSERT_TRUE(image->Remount());
    EXPECT_EQ(fakes::ReadBytes(stick / "M4V00001.MP4"), std::string(100000, 'v'));
}

TEST_F(EjectTest, AFileHeldOpenKeepsTheStickAndNamesTheProgram) {
    fakes::WriteBytes(stick / "clip.mp4", "video");
    // O_CLOEXEC keeps the descriptor out of programs started by exec, so this test process is the
    // one holding the file.
    const int held = open((stick / "clip.mp4").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const auto outcome = EjectVolume(stick.string());
    EXPECT_EQ(outcome.failure, EjectFailure::Busy);
    // Each user of the stick is expected to end in its process id, such as "(4321)", whatever the
    // name before it.
    const std::string self = "(" + std::to_string(getpid()) + ")";
    EXPECT_TRUE(std::any_of(outcome.users.begin(), outcome.users.end(), [&](const std::string& user) {
        return user.ends_with(self);
    })) << (outcome.users.empty() ? std::string("no users") : outcome.users.front());
    EXPECT_TRUE(IsMountPoint(stick));
    close(held);
    // A busy result is not final: the same call succeeds once the file is closed.
    EXPECT_TRUE(EjectVolume(stick.string()).Ejected());
}

TEST_F(EjectTest, AFileHeldOnlyForAMomentDoesNotStopTheEject) {
    fakes::WriteBytes(stick / "clip.mp4", "video");
    const int held = open((stick / "clip.mp4").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    // The file is still open when the eject starts and is closed about 150 ms later, so the eject
    // succeeds only if it does not give up at the first busy answer.
    std::thread reader([held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        close(held);
    });
    const auto outcome = EjectVolume(stick.string());
    // Joined before the checks, as destroying a thread that is still joinable ends the program.
    reader.join();
    EXPECT_TRUE(outcome.Ejected()) << outcome.message;
    EXPECT_FALSE(IsMountPoint(stick));
}

TEST_F(EjectTest, AWorkingFolderOnTheStickKeepsItToo) {
    fs::create_directories(stick / "MP_ROOT");
    const fs::path before = fs::current_path();
    // No file is open here; the process's working folder alone keeps the mount busy.
    fs::current_path(stick / "MP_ROOT");
    const auto outcome = EjectVolume(stick.string());
    // Restored before the checks, so that the stick is free again for cleanup and later tests do
    // not start in a folder that is gone.
    fs::current_path(before);
    EXPECT_EQ(outcome.failure, EjectFailure::Busy);
    EXPECT_FALSE(outcome.users.empty());
}

TEST_F(EjectTest, WithoutItsUnmountProgramTheStickStaysAndSaysWhy) {
    platform::host::EjectWays ways;
    // With the volume monitor off and a program name that does not exist, no way to unmount is
    // left. The outcome must name the missing program and leave the mount alone.
    ways.volumeMonitor = false;
    ways.fuseUnmounters = {"kolva-no-such-unmounter"};
    const auto outcome = EjectVolume(stick.string(), ways);
    EXPECT_EQ(outcome.failure, EjectFailure::Failed);
    EXPECT_EQ(outcome.message, "kolva-no-such-unmounter がインストールされていません");
    EXPECT_TRUE(IsMountPoint(stick));
}

TEST(EjectPlainFolderTest, AFolderThatIsNoMountIsNotEjected) {
    fakes::TempDir temp;
    EXPECT_EQ(EjectVolume(temp.Path().string()).failure, EjectFailure::NotMounted);
    // The root is a mount point, yet it gets the same answer as a plain folder and a path that
    // does not exist.
    EXPECT_EQ(EjectVolume("/").failure, EjectFailure::NotMounted);
    EXPECT_EQ(EjectVolume((temp.Path() / "missing").string()).failure, EjectFailure::NotMounted);
}

// Busy and NotPermitted are recognised by their wording and carry no message. Any other complaint
// becomes Failed with its first line only, without the line break, and an empty complaint gets a
// general text.
TEST(EjectComplaintTest, TheUnmountProgramsWordsTellTheReason) {
    const struct {
        const char* complaint;
        EjectFailure failure;
        const char* message;
    } cases[] = {
        {"fusermount3: failed to unmount /media/stick: Device or resource busy\n", EjectFailure::Busy, ""},
        {"umount: /media/stick: target is busy.\n", EjectFailure::Busy, ""},
        {"umount: /mnt: must be superuser to unmount.\n", EjectFailure::NotPermitted, ""},
        {"fusermount: entry for /tmp/x not found in /etc/mtab\n", EjectFailure::NotPermitted, ""},
        {"umount: /mnt: Operation not permitted.\n", EjectFailure::NotPermitted, ""},
        {"fusermount3: failed to unmount /x: Invalid argument\nmore\n", EjectFailure::Failed,
         "fusermount3: failed to unmount /x: Invalid argument"},
        {"", EjectFailure::Failed, "不明なエラーです"},
    };
    for (const auto& c : cases) {
        const auto outcome = platform::host::ClassifyUnmountError(c.complaint);
        EXPECT_EQ(outcome.failure, c.failure) << c.complaint;
        EXPECT_EQ(outcome.message, c.message) << c.complaint;
    }
}

} // namespace
