// The stick is the stick whatever letter reaches it: C: holds the temporary folder, R: (removable) its
// "stick" folder, so "C:\stick\..." is the stick reached through C:.
#include "platform/linux/VolumeOfPath.h"

#include "platform/linux/OperationTexts.h"
#include "tests/platform/FileOperationWorld.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

using platform::EntryOutcome;
using platform::host::DriveOfHostPath;
using platform::host::MountRecord;

constexpr int kC = 2;
constexpr int kR = 'R' - 'A';

class VolumeOfPathTest : public optest::FileOperationWorld {
protected:
    VolumeOfPathTest() {
        temp.WriteFile("stick/a.txt", "a");
        temp.WriteFile("sticky/b.txt", "b");
        std::filesystem::create_directory_symlink(Host("stick"), Host("to-stick"));
    }

    // A mount of the temporary folder's own device at `mountPoint`.
    MountRecord MountOfTemp(const std::filesystem::path& mountPoint) const {
        struct stat info {};
        EXPECT_EQ(stat(temp.Path().c_str(), &info), 0);
        MountRecord mount;
        mount.major = major(info.st_dev);
        mount.minor = minor(info.st_dev);
        mount.root = "/";
        mount.mountPoint = mountPoint.string();
        mount.fsType = "ext4";
        return mount;
    }
};

TEST_F(VolumeOfPathTest, ThePathsOwnVolumeWhateverLetterOrLinkReachedIt) {
    const struct {
        const char* relative;
        int drive;
    } cases[] = {
        {"stick/a.txt", kR},
        {"stick", kR},
        {"to-stick/a.txt", kR},
        {"stick/not/there/yet", kR},
        {"to-stick/not/there", kR},
        {"sticky/b.txt", kC},
        {"", kC},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DriveOfHostPath(Host(c.relative).string()), c.drive) << c.relative;
    }
    EXPECT_EQ(DriveOfHostPath("/outside/every/drive"), -1);
    EXPECT_EQ(platform::host::DriveOfLocation(OnC("stick\\a.txt")), kR);
    EXPECT_EQ(platform::host::DriveOfLocation(OnC("to-stick")), kR);
    EXPECT_EQ(platform::host::DriveOfLocation(OnC("sticky")), kC);
    EXPECT_EQ(platform::host::DriveOfLocation("Q:\\no\\such\\drive"), 'Q' - 'A');
    EXPECT_TRUE(platform::host::IsOnRemovableVolume(Host("to-stick/a.txt").string()));
    EXPECT_FALSE(platform::host::IsOnRemovableVolume(Host("sticky/b.txt").string()));
}

// A second mount of the stick's device (a bind mount) leads onto the stick from outside its folder; a
// mount that no drive stands for stays with the drive whose folder holds it.
TEST_F(VolumeOfPathTest, AMountOfTheSticksDeviceIsTheStick) {
    temp.WriteFile("bound/c.txt", "c");
    temp.WriteFile("unlettered/d.txt", "d");
    const std::vector<MountRecord> mounts = {MountOfTemp("/"), MountOfTemp(Host("stick")),
                                             MountOfTemp(Host("bound"))};
    EXPECT_EQ(DriveOfHostPath(Host("bound/c.txt").string(), mounts), kR);
    EXPECT_EQ(DriveOfHostPath(Host("stick/a.txt").string(), mounts), kR);
    EXPECT_EQ(DriveOfHostPath(Host("sticky/b.txt").string(), {MountOfTemp("/"), MountOfTemp(Host("stick"))}),
              kC);
    EXPECT_EQ(DriveOfHostPath(Host("unlettered/d.txt").string(), {MountOfTemp(Host("unlettered"))}), kC);
}

TEST_F(VolumeOfPathTest, ThroughAnotherLetterTheStickIsStillWrittenThroughAndDeletedForGood) {
    temp.WriteFile("src/new.txt", "n");
    ASSERT_EQ(Copy({OnC("src/new.txt")}, OnC("to-stick")), 0);
    EXPECT_EQ(Read("stick/new.txt"), "n");
    EXPECT_EQ(io.syncFileSystemCalls, 1);

    ui.answers = {true};
    EXPECT_EQ(Delete({OnC("stick\\a.txt"), OnC("to-stick\\new.txt")}), 0);
    EXPECT_EQ(io.trashCalls, 0);
    ASSERT_EQ(ui.questions.size(), 1u);
    EXPECT_EQ(ui.questions[0].text, "これらの 2 個の項目を削除しますか?");
    EXPECT_FALSE(Exists("stick/a.txt"));
    EXPECT_FALSE(Exists("stick/new.txt"));
    EXPECT_EQ(records[1].outcome, EntryOutcome::Done);
}

} // namespace
