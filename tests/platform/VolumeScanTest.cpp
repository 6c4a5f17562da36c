/*
 * Checks how a mount table becomes the list of drives to show. Text goes through ParseMountInfo
 * into records, and ScanVolumes joins these with what ScanSources offers: a fake sysfs tree, a
 * lookup from source to device number, and volume labels. Mounted volumes and drives without a
 * medium come out in one ordered list, which the tests address by index. Disks must be added to
 * the fake tree before the scan, with the device numbers that the mount lines use.
 */
#include "platform/linux/VolumeScan.h"

#include "platform/linux/MountInfo.h"
#include "tests/fakes/FakeSysfs.h"
#include "tests/fakes/TempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::host::DecodeMountField;
using platform::host::ParseMountInfo;
using platform::host::ScanSources;
using platform::host::ScanVolumes;
using platform::host::SysBlock;
using platform::host::VolumeCandidate;

// Spaces and newlines separate the fields and lines of the table, so inside a name they appear as
// a backslash and three octal digits: \040 is 32, the space, and \134 is 92, the backslash itself.
TEST(MountInfoTest, DecodesOctalEscapes) {
    EXPECT_EQ(DecodeMountField("PSP\\040STICK"), "PSP STICK");
    EXPECT_EQ(DecodeMountField("a\\134b\\011c\\012"), "a\\b\tc\n");
    // Each escape is one byte, not one character: octal 343, 203 and 223 are E3, 83 and 93.
    EXPECT_EQ(DecodeMountField("\\343\\203\\223"), "\xE3\x83\x93"); // UTF-8 bytes of a Japanese name
    // 8 is no octal digit and \04 ends after two digits; both stay as written instead of being
    // decoded in part or dropped.
    EXPECT_EQ(DecodeMountField("bad\\08x\\04"), "bad\\08x\\04");    // not three octal digits
}

// The number of optional fields varies, two in the first line and none in the last, so the lone
// "-" is what tells where the file system type begins. The last line also has no newline.
TEST(MountInfoTest, ParsesFieldsAroundOptionalOnes) {
    auto records =
        ParseMountInfo("36 35 98:0 /mnt1 /mnt\\040two rw,noatime master:1 shared:7 - ext3 /dev/r\\040oot "
                       "rw,errors=continue\n"
                       "garbage line\n"
                       "37 35 x:y / /bad rw - ext4 /dev/sda1 rw\n"
                       "38 35 8:1 / /short rw -\n"
                       "39 35 0:44 / /proc rw - proc proc rw");
    // Three lines are skipped without harm to the others: the one without fields, the one whose
    // device number is x:y, and the one that ends at the "-".
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].major, 98u);
    EXPECT_EQ(records[0].minor, 0u);
    EXPECT_EQ(records[0].root, "/mnt1");
    EXPECT_EQ(records[0].mountPoint, "/mnt two");
    EXPECT_EQ(records[0].fsType, "ext3");
    // The source is decoded just as the mount point is.
    EXPECT_EQ(records[0].source, "/dev/r oot");
    EXPECT_EQ(records[1].mountPoint, "/proc");
}

// A desktop with every kind of drive, and the system mounts that are none.
const char* const kDesktopMounts = R"(22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw
23 22 0:21 / /proc rw - proc proc rw
24 22 0:5 / /dev rw - devtmpfs udev rw
25 22 0:30 / /run rw - tmpfs tmpfs rw
26 22 8:1 / /boot/efi rw - vfat /dev/sda1 rw
27 25 8:17 / /run/media/alice/PSP\040STICK rw,nosuid shared:5 - vfat /dev/sdb1 rw
28 22 11:0 / /media/cdrom ro - iso9660 /dev/sr0 ro
29 22 0:40 / /mnt/share rw - cifs //nas/share rw
30 22 0:41 / /media/auto rw - autofs systemd-1 rw
31 22 8:2 /srv/data /mnt/bind rw - ext4 /dev/sda2 rw
32 22 8:33 / /mnt/backup rw - ext4 /dev/sdc1 rw
33 22 2:0 / /media/floppy rw - vfat /dev/fd0 rw
34 22 0:50 / /home rw - nfs4 server:/home rw
35 22 0:51 / /mnt/nfs rw - nfs4 server:/export rw
36 22 0:52 / /mnt/ram rw - tmpfs tmpfs rw
37 22 0:60 / /media/usbntfs rw - fuseblk /dev/sde1 rw
38 22 0:61 / /var/lib/docker/overlay2/x/merged rw - overlay overlay rw
39 22 8:17 / /mnt/psp-again rw - vfat /dev/sdb1 rw
)";

// Describes a machine with fixed disks, sticks, an empty card slot, optical drives and a floppy
// drive. Each test adds its own mount lines, so a disk described here is not mounted unless the
// test says so.
class VolumeScanTest : public ::testing::Test {
protected:
    void SetUp() override {
        using Disk = fakes::FakeSysfs::Disk;
        // The numbers tie the two inputs together: a mount line with 8:17 finds partition 1 of sdb
        // only because that partition is added with major 8 and minor 17.
        sysfs.AddDisk(Disk{"sda", 8, 0, false, 1000000, "0"});
        sysfs.AddPartition("sda", 1, 8, 1);
        sysfs.AddPartition("sda", 2, 8, 2);
        sysfs.AddDisk(Disk{"sdb", 8, 16, true, 4000000, "0"});
        sysfs.AddPartition("sdb", 1, 8, 17);
        sysfs.AddDisk(Disk{"sdc", 8, 32, false, 9000000, "0"}); // a USB hard disk: fixed
        sysfs.AddPartition("sdc", 1, 8, 33);
        sysfs.AddDisk(Disk{"sdd", 8, 48, true, 0, "0"}); // an empty card reader slot
        sysfs.AddDisk(Disk{"sde", 8, 64, true, 8000000, "0"});
        sysfs.AddPartition("sde", 1, 8, 65);
        sysfs.AddDisk(Disk{"sr0", 11, 0, true, 2000, "5"});
        sysfs.AddDisk(Disk{"sr1", 11, 1, true, 0, "5"}); // an optical drive with nothing mounted
        sysfs.AddDisk(Disk{"fd0", 2, 0, true, 2880, ""});
        // A disk of size 0 that is not removable: unlike sdd it must not appear as an empty slot.
        sysfs.AddDisk(Disk{"loop0", 7, 0, false, 0, ""});
        sources.sysBlock = &sysBlock;
        // The fuseblk mount of the desktop table carries the number 0:60, which belongs to no
        // disk. Only its source, /dev/sde1, leads to 8:65 and so to the removable disk sde.
        sources.deviceOfSource =
            [](const std::string& source) -> std::optional<platform::host::DeviceNumber> {
            if (source == "/dev/sde1") {
                return platform::host::DeviceNumber{8, 65};
            }
            return std::nullopt;
        };
        // Labels are looked up by device number, so this one belongs to sdb1 wherever it is
        // mounted.
        sources.labels[{8, 17}] = "PSP";
    }

    fakes::TempDir temp;
    // The fake tree is written into temp and sysBlock reads the same folder, so temp has to be
    // declared before both.
    fakes::FakeSysfs sysfs{temp.Path()};
    SysBlock sysBlock{temp.Path().string()};
    ScanSources sources;
};

TEST_F(VolumeScanTest, DrivesComeInClassThenMountPointOrder) {
    auto candidates = ScanVolumes(ParseMountInfo(kDesktopMounts), sources);
    struct Expected {
        const char* folder;
        unsigned driveType;
        bool floppy;
        bool hasMedium;
    };
    // The classes come as fixed, removable, optical, network and floppy. Within a class the
    // mounted folders are sorted and drives without a medium follow them. Of the 18 mounts 8
    // remain: system file systems, /boot/efi, the network /home, the autofs mount and the second
    // mounts of sda2 and sdb1 give no drive of their own.
    const Expected expected[] = {
        {"/", platform::DRIVE_FIXED, false, true},
        {"/mnt/backup", platform::DRIVE_FIXED, false, true},
        {"/media/usbntfs", platform::DRIVE_REMOVABLE, false, true},
        {"/mnt/psp-again", platform::DRIVE_REMOVABLE, false, true}, // one of two mounts of sdb1
        {"", platform::DRIVE_REMOVABLE, false, false},              // sdd, the empty slot
        {"/media/cdrom", platform::DRIVE_CDROM, false, true},
        {"", platform::DRIVE_CDROM, false, false}, // sr1
        {"/mnt/nfs", platform::DRIVE_REMOTE, false, true},
        {"/mnt/share", platform::DRIVE_REMOTE, false, true},
        {"/media/floppy", platform::DRIVE_REMOVABLE, true, true},
    };
    // Must stop the test on a mismatch, because the loop indexes expected by the length of
    // candidates.
    ASSERT_EQ(candidates.size(), std::size(expected));
    for (size_t i = 0; i < candidates.size(); ++i) {
        const auto& entry = candidates[i].entry;
        EXPECT_EQ(entry.hostFolder, expected[i].folder) << i;
        EXPECT_EQ(entry.driveType, expected[i].driveType) << i;
        EXPECT_EQ(entry.floppy, expected[i].floppy) << i;
        EXPECT_EQ(entry.hasMedium, expected[i].hasMedium) << i;
    }
    // The key names the volume and the slot names the hardware: for the partition 8:17 the slot is
    // the whole disk sdb. A network volume is keyed by its source, server:/export, and not by the
    // folder it is mounted on.
    EXPECT_EQ(candidates[3].entry.label, "PSP");
    EXPECT_EQ(candidates[3].key, "dev:8:17");
    EXPECT_EQ(candidates[3].slot, "sdb");
    EXPECT_EQ(candidates[4].slot, "sdd");
    EXPECT_EQ(candidates[7].key, "net:server:/export|/");
}

// With a single mount of sdb1 there is no choice between folders, so the decoded name with its
// space must reach the entry.
TEST_F(VolumeScanTest, EscapedMountPointIsKeptWhenItIsTheOnlyMount) {
    auto candidates =
        ScanVolumes(ParseMountInfo("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                   "27 22 8:17 / /run/media/alice/PSP\\040STICK rw - vfat /dev/sdb1 rw\n"),
                    sources);
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates[1].entry.hostFolder, "/run/media/alice/PSP STICK");
    EXPECT_EQ(candidates[1].entry.driveType, platform::DRIVE_REMOVABLE);
    // The drives with nothing mounted follow: sdd, then both optical drives, then the floppy drive.
    ASSERT_EQ(candidates.size(), 6u);
    // sde is missing here: nothing of it is mounted, yet its size is not 0, so it is no empty slot
    // either.
    EXPECT_EQ(candidates[2].slot, "sdd");
    EXPECT_EQ(candidates[3].slot, "sr0");
    EXPECT_EQ(candidates[5].slot, "fd0");
    EXPECT_TRUE(candidates[5].entry.floppy);
    // fd0 has a size of 2880 in the fake tree, but without a mount it still counts as having no
    // medium.
    EXPECT_FALSE(candidates[5].entry.hasMedium);
}

TEST_F(VolumeScanTest, CardInsertedIntoSlotIsNoLongerAnEmptySlot) {
    // A size of 0 is what made sdd an empty slot, so the size has to change along with the new
    // partition.
    sysfs.SetSize("sdd", 3000000);
    sysfs.AddPartition("sdd", 1, 8, 49);
    auto candidates = ScanVolumes(ParseMountInfo("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                                 "40 22 8:49 / /media/card rw - exfat /dev/sdd1 rw\n"),
                                  sources);
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates[1].entry.hostFolder, "/media/card");
    EXPECT_TRUE(candidates[1].entry.hasMedium);
    // The slot is sdd with or without a card, as the desktop test shows for the empty reader.
    EXPECT_EQ(candidates[1].slot, "sdd");
    for (const auto& candidate : candidates) {
        // An empty slot has a key made from the disk's name. If it stayed beside the mounted card,
        // one reader would show up as two drives.
        EXPECT_NE(candidate.key, "slot:sdd");
    }
}

// A later mount covers an earlier one on the same folder. Here sda2 covers rootfs on /, and sdb1
// covers sdc1 on /media/disk, so 8:33 must not turn up at all.
TEST_F(VolumeScanTest, OnlyTheLastMountOnAMountPointCounts) {
    // The scan gets neither a source lookup nor labels here and has to manage with sysfs alone.
    auto candidates = ScanVolumes(ParseMountInfo("1 1 0:1 / / rw - rootfs rootfs rw\n"
                                                 "22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                                 "40 22 8:33 / /media/disk rw - ext4 /dev/sdc1 rw\n"
                                                 "41 40 8:17 / /media/disk rw - vfat /dev/sdb1 rw\n"),
                                  ScanSources{&sysBlock, {}, {}});
    ASSERT_GE(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].entry.hostFolder, "/");
    EXPECT_EQ(candidates[1].entry.hostFolder, "/media/disk");
    EXPECT_EQ(candidates[1].key, "dev:8:17");
    // Starts at 1 because entry 0 is the one root that is expected.
    for (size_t i = 1; i < candidates.size(); ++i) {
        EXPECT_NE(candidates[i].entry.hostFolder, "/") << i;
        EXPECT_NE(candidates[i].key, "dev:8:33") << i;
    }
}

TEST_F(VolumeScanTest, SdCardInBuiltInReaderIsRemovable) {
    // The removable flag is false on purpose: the drive type must not rest on that flag alone.
    sysfs.AddDisk(fakes::FakeSysfs::Disk{"mmcblk0", 179, 0, false, 60000, "SD"});
    sysfs.AddPartition("mmcblk0", 1, 179, 1);
    auto candidates =
        ScanVolumes(ParseMountInfo("40 1 179:1 / /media/sd rw - vfat /dev/mmcblk0p1 rw\n"), sources);
    ASSERT_FALSE(candidates.empty());
    // No root is mounted in this table, so no fixed volume comes before the card.
    EXPECT_EQ(candidates[0].entry.hostFolder, "/media/sd");
    EXPECT_EQ(candidates[0].entry.driveType, platform::DRIVE_REMOVABLE);
}

// Users mount sticks by hand anywhere; the device decides, not the folder. A fixed or network volume in
// a folder of the system stays part of C:.
TEST_F(VolumeScanTest, RemovableMediaInSystemFoldersAreDrives) {
    // Two more sticks are needed because a device mounted twice gives only one drive; every folder
    // under test needs a device of its own.
    sysfs.AddDisk(fakes::FakeSysfs::Disk{"sdf", 8, 80, true, 4000000, "0"});
    sysfs.AddPartition("sdf", 1, 8, 81);
    sysfs.AddDisk(fakes::FakeSysfs::Disk{"sdg", 8, 96, true, 4000000, "0"});
    sysfs.AddPartition("sdg", 1, 8, 97);
    auto candidates = ScanVolumes(ParseMountInfo("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                                 "40 22 8:17 / /home/alice/psp rw - vfat /dev/sdb1 rw\n"
                                                 "41 22 8:65 / /tmp/stick rw - exfat /dev/sde1 rw\n"
                                                 "42 22 8:81 / /opt/card rw - vfat /dev/sdf1 rw\n"
                                                 "43 22 8:97 / /var/mnt/ms rw - vfat /dev/sdg1 rw\n"
                                                 "44 22 11:0 / /tmp/disc ro - iso9660 /dev/sr0 ro\n"
                                                 "45 22 8:33 / /opt/data rw - ext4 /dev/sdc1 rw\n"
                                                 "46 22 8:1 / /boot/efi rw - vfat /dev/sda1 rw\n"
                                                 "47 22 0:50 / /home rw - nfs4 server:/home rw\n"),
                                  sources);
    std::vector<std::pair<std::string, unsigned>> mounted;
    for (const VolumeCandidate& candidate : candidates) {
        // The empty slot and the idle optical and floppy drives have no folder and are left out of
        // the comparison.
        if (!candidate.entry.hostFolder.empty()) {
            mounted.emplace_back(candidate.entry.hostFolder, candidate.entry.driveType);
        }
    }
    // /opt/card and /opt/data share a parent folder, yet only the first is a drive, since sdc is
    // fixed. The result is sorted by folder and not by mount line: /opt/card comes before
    // /tmp/stick although it was mounted later.
    const std::vector<std::pair<std::string, unsigned>> expected = {
        {"/", platform::DRIVE_FIXED},
        {"/home/alice/psp", platform::DRIVE_REMOVABLE},
        {"/opt/card", platform::DRIVE_REMOVABLE},
        {"/tmp/stick", platform::DRIVE_REMOVABLE},
        {"/var/mnt/ms", platform::DRIVE_REMOVABLE},
        {"/tmp/disc", platform::DRIVE_CDROM},
    };
    EXPECT_EQ(mounted, expected);
}

// The kernel's Memory Stick drivers never set the removable flag; the card slot is removable all the
// same, as a built-in SD slot is.
TEST_F(VolumeScanTest, MemoryStickInACardSlotIsRemovable) {
    using Disk = fakes::FakeSysfs::Disk;
    // All three disks have the removable flag off and no type text, so the name is what sets them
    // apart. The nvme row guards against treating every unflagged disk as removable.
    const struct {
        Disk disk;
        unsigned driveType;
    } cases[] = {
        {Disk{"mspblk0", 252, 0, false, 8000000, ""}, platform::DRIVE_REMOVABLE},
        {Disk{"msblk1", 251, 0, false, 60000, ""}, platform::DRIVE_REMOVABLE},
        {Disk{"nvme0n1", 259, 0, false, 8000000, ""}, platform::DRIVE_FIXED},
    };
    // The disks of earlier rows stay in the tree, but each table mounts only the current one. For
    // mspblk0 the partition is 252:1 and the line reads "40 1 252:1 / /media/mspblk0 rw - vfat
    // /dev/mspblk0p1 rw".
    for (const auto& c : cases) {
        sysfs.AddDisk(c.disk);
        sysfs.AddPartition(c.disk.name, 1, c.disk.major, c.disk.minor + 1);
        const std::string line = "40 1 " + std::to_string(c.disk.major) + ":" +
                                 std::to_string(c.disk.minor + 1) + " / /media/" + c.disk.name +
                                 " rw - vfat /dev/" + c.disk.name + "p1 rw\n";
        auto candidates = ScanVolumes(ParseMountInfo(line), sources);
        ASSERT_FALSE(candidates.empty()) << c.disk.name;
        EXPECT_EQ(candidates[0].entry.hostFolder, "/media/" + c.disk.name);
        EXPECT_EQ(candidates[0].entry.driveType, c.driveType) << c.disk.name;
        EXPECT_EQ(candidates[0].slot, c.disk.name);
    }
}

TEST_F(VolumeScanTest, EncryptedStickIsAsRemovableAsItsDisk) {
    // dm-0 lies on partition 1 of sdb and dm-1 on partition 2 of sda. The mounts carry only the
    // numbers 253:0 and 253:1, so the scan has to go through the mapping to learn what kind of
    // disk is below.
    sysfs.AddMapped("dm-0", 253, 0, "sdb", 1);
    sysfs.AddMapped("dm-1", 253, 1, "sda", 2);
    auto candidates =
        ScanVolumes(ParseMountInfo("40 1 253:0 / /media/secret rw - ext4 /dev/mapper/luks-1 rw\n"
                                   "41 1 253:1 / /mnt/data rw - ext4 /dev/mapper/data rw\n"),
                    sources);
    ASSERT_GE(candidates.size(), 2u);
    // The fixed volume leads although its mount line comes second.
    EXPECT_EQ(candidates[0].entry.hostFolder, "/mnt/data");
    EXPECT_EQ(candidates[0].entry.driveType, platform::DRIVE_FIXED);
    EXPECT_EQ(candidates[1].entry.hostFolder, "/media/secret");
    EXPECT_EQ(candidates[1].entry.driveType, platform::DRIVE_REMOVABLE);
    // The slot is the physical disk below and not dm-0.
    EXPECT_EQ(candidates[1].slot, "sdb");
}

// Nothing can be looked up, as ScanSources is empty. The root is kept although it is an overlay, a
// type that gives no drive elsewhere. The zfs and gvfs mounts have major number 0 and no known
// device, so they are dropped, while 259:3 is taken as a fixed disk. Without sysfs no empty drives
// are added, hence exactly two entries.
TEST_F(VolumeScanTest, UnknownDevicesAndSourcelessMountsAreNoDrives) {
    auto candidates = ScanVolumes(ParseMountInfo("22 1 0:33 / / rw - overlay overlay rw\n"
                                                 "40 22 0:70 / /mnt/zfs rw - zfs pool/data rw\n"
                                                 "41 22 0:71 / /mnt/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw\n"
                                                 "42 22 259:3 / /data rw - ext4 /dev/nvme0n1p3 rw\n"),
                                  ScanSources{});
    ASSERT_EQ(candidates.size(), 2u); // the root, and /data as a fixed disk sysfs does not describe
    EXPECT_EQ(candidates[0].entry.hostFolder, "/");
    EXPECT_EQ(candidates[1].entry.hostFolder, "/data");
    EXPECT_EQ(candidates[1].entry.driveType, platform::DRIVE_FIXED);
}

} // namespace
