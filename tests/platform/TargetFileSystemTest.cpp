/*
 * These tests cover the rules that decide whether a copy fits its target: which kind of FAT a
 * mount is, which names and file sizes it can hold, and how much space a file takes there. The
 * kind found from the mount goes into TargetFacts, together with a name limit and a cluster size,
 * and the checks work from those facts alone. Boot sectors are built in memory, so no device or
 * mount is needed.
 */
#include "platform/linux/TargetFileSystem.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using platform::host::FatKind;
using platform::host::NameProblem;
using platform::host::TargetFacts;

// A boot sector as mkfs writes it: the type text at its offset and the 0x55AA signature.
std::string BootSector(size_t typeOffset, std::string_view type, bool signature = true) {
    std::string sector(512, '\0');
    // The replaced range is as long as the new text, so the sector stays 512 bytes and the
    // signature keeps its place at the end.
    sector.replace(typeOffset, type.size(), type);
    if (signature) {
        sector[510] = '\x55';
        sector[511] = '\xAA';
    }
    return sector;
}

TEST(TargetFileSystemTest, FatIsKnownByTheMountTypeOrTheDevice) {
    // The type text sits at a different offset in each format: 82 for FAT32, 54 for FAT16 and 3
    // for exFAT and NTFS. A reader has to look in all three places.
    const std::string fat32 = BootSector(82, "FAT32   ");
    const std::string fat16 = BootSector(54, "FAT16   ");
    const std::string exfat = BootSector(3, "EXFAT   ");
    const std::string ntfs = BootSector(3, "NTFS    ");
    struct Case {
        std::string_view type;
        std::string_view deviceType;
        std::string bootSector;
        FatKind expected;
    };
    // The sources are asked in order: the mount type first, then, for fuseblk alone, the device
    // type, and the boot sector where the device type is empty. The ext4 row offers a FAT device
    // and a FAT sector and still gives None.
    const Case cases[] = {
        {"vfat", "", "", FatKind::Fat},
        {"msdos", "", "", FatKind::Fat},
        {"fuse.fusefat", "", "", FatKind::Fat},
        {"exfat", "", "", FatKind::ExFat},
        {"fuse.exfat", "", "", FatKind::ExFat},
        {"ext4", "vfat", fat32, FatKind::None}, // only a fuseblk mount is asked about its device
        {"tmpfs", "", "", FatKind::None},
        {"fuseblk", "vfat", "", FatKind::Fat},
        {"fuseblk", "exfat", "", FatKind::ExFat},
        {"fuseblk", "ntfs", ntfs, FatKind::None},
        {"fuseblk", "", fat32, FatKind::Fat},
        {"fuseblk", "", fat16, FatKind::Fat},
        {"fuseblk", "", exfat, FatKind::ExFat},
        {"fuseblk", "", ntfs, FatKind::None},
        {"fuseblk", "", BootSector(82, "FAT32   ", false), FatKind::None}, // no signature
        {"fuseblk", "", fat32.substr(0, 100), FatKind::None},              // too short to tell
        {"fuseblk", "", "", FatKind::None},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.type) + " " + std::string(test.deviceType));
        EXPECT_EQ(platform::host::FatKindOfMount(test.type, test.deviceType, test.bootSector), test.expected);
    }
}

TEST(TargetFileSystemTest, NamesTheTargetCannotHold) {
    const TargetFacts fat{FatKind::Fat, 255};
    const TargetFacts exfat{FatKind::ExFat, 255};
    const TargetFacts ext4{FatKind::None, 255};
    // A limit below 255 shows that the length is checked against the facts and not against a fixed
    // number.
    const TargetFacts shortNames{FatKind::None, 143};
    std::string japanese;
    for (int i = 0; i < 255; ++i) {
        japanese += "あ"; // 255 UTF-16 units, 765 bytes
    }
    struct Case {
        std::string name;
        const TargetFacts& facts;
        NameProblem expected;
    };
    const Case cases[] = {
        {"M4V00001.MP4", fat, NameProblem::None},
        {"clip - コピー.mp4", fat, NameProblem::None},
        {"a?b.txt", fat, NameProblem::ForbiddenCharacters},
        {"a?b.txt", ext4, NameProblem::None},
        {"a*b", exfat, NameProblem::ForbiddenCharacters},
        {"a:b", fat, NameProblem::ForbiddenCharacters},
        {"a<b", fat, NameProblem::ForbiddenCharacters},
        {"a>b", fat, NameProblem::ForbiddenCharacters},
        {"a|b", fat, NameProblem::ForbiddenCharacters},
        {"a\"b", fat, NameProblem::ForbiddenCharacters},
        {"a\\b", fat, NameProblem::ForbiddenCharacters},
        {"tab\there", fat, NameProblem::ForbiddenCharacters},
        {std::string(255, 'x'), fat, NameProblem::None},
        {std::string(256, 'x'), fat, NameProblem::TooLong},
        {japanese, fat, NameProblem::None}, // FAT counts UTF-16 units, not bytes
        {japanese + "あ", exfat, NameProblem::TooLong},
        {"😀" + std::string(253, 'x'), fat, NameProblem::None}, // a surrogate pair is two units
        {"😀" + std::string(254, 'x'), fat, NameProblem::TooLong},
        {std::string(143, 'x'), shortNames, NameProblem::None},
        {std::string(144, 'x'), shortNames, NameProblem::TooLong},
    };
    for (const Case& test : cases) {
        // The trace is cut by bytes to keep the label short. For the Japanese names 20 bytes are
        // six whole characters and two bytes of the next, which matters only to how a failure
        // prints.
        SCOPED_TRACE(test.name.substr(0, 20));
        EXPECT_EQ(platform::host::CheckTargetName(test.name, test.facts), test.expected);
    }
}

TEST(TargetFileSystemTest, OnlyFatStopsAtFourGigabytes) {
    // This is 2^32 - 1, the largest size that the 32-bit size field of a FAT folder entry can
    // hold. The limit itself still fits, and one byte more does not.
    const uint64_t limit = 0xFFFFFFFFull;
    EXPECT_FALSE(platform::host::TooLargeForTarget(limit, {FatKind::Fat, 255}));
    EXPECT_TRUE(platform::host::TooLargeForTarget(limit + 1, {FatKind::Fat, 255}));
    EXPECT_FALSE(platform::host::TooLargeForTarget(limit + 1, {FatKind::ExFat, 255}));
    EXPECT_FALSE(platform::host::TooLargeForTarget(limit + 1, {FatKind::None, 255}));
}

} // namespace

namespace {

// On FAT a size is rounded up to whole clusters: 4097 bytes need two clusters of 4096, which is
// 8192, while an empty file takes none. A cluster size of 0 means that the bytes count as they
// are. The last row rounds up to 2^32, so the sum has to be done in 64 bits.
TEST(TargetFileSystemTest, FilesTakeWholeClustersOnFatAndTheirBytesElsewhere) {
    const TargetFacts fat{FatKind::Fat, 255, 4096};
    const TargetFacts exfat{FatKind::ExFat, 255, 32768};
    const TargetFacts ext4{FatKind::None, 255, 0};
    const struct {
        uint64_t size;
        const TargetFacts& facts;
        uint64_t expected;
    } cases[] = {
        {0, fat, 0},       {1, fat, 4096},     {4096, fat, 4096},
        {4097, fat, 8192}, {1, exfat, 32768},  {32769, exfat, 65536},
        {1, ext4, 1},      {4097, ext4, 4097}, {0xFFFFFFFFull, fat, 0x100000000ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::host::SpaceForFile(c.size, c.facts), c.expected) << c.size;
    }
    // A new folder takes one cluster on FAT even while it holds nothing. Where no cluster size is
    // known it is counted as free.
    EXPECT_EQ(platform::host::SpaceForFolder(fat), 4096u);
    EXPECT_EQ(platform::host::SpaceForFolder(ext4), 0u);
}

TEST(TargetFileSystemTest, TheBootSectorGivesTheClusterSize) {
    std::string fat32 = BootSector(82, "FAT32   ");
    // The two bytes read as 0x0200, which is 512, and 512 times 8 sectors gives the 4096 expected
    // below.
    fat32[11] = '\x00'; // 512 bytes per sector, little-endian
    fat32[12] = '\x02';
    fat32[13] = '\x08'; // 8 sectors per cluster
    std::string exfat = BootSector(3, "EXFAT   ");
    // exFAT stores powers of two instead of counts, so the shifts add up: 2^(9 + 8) is 131072.
    exfat[108] = '\x09'; // 2^9 bytes per sector
    exfat[109] = '\x08'; // 2^8 sectors per cluster
    EXPECT_EQ(platform::host::ClusterBytesOfBootSector(fat32), 4096u);
    EXPECT_EQ(platform::host::ClusterBytesOfBootSector(exfat), 131072u);
    EXPECT_EQ(platform::host::ClusterBytesOfBootSector(BootSector(3, "NTFS    ")), 0u);
    // The first 100 bytes still hold the type text but not bytes 108 and 109, so the length must
    // be checked before the shifts are read.
    EXPECT_EQ(platform::host::ClusterBytesOfBootSector(exfat.substr(0, 100)), 0u);
    // 0x40 is a shift of 64, and shifting a 64-bit number that far is undefined in C++. The value
    // has to be refused before it is used, and 0 stands for an unknown cluster size.
    exfat[109] = '\x40'; // a shift no cluster has
    EXPECT_EQ(platform::host::ClusterBytesOfBootSector(exfat), 0u);
}

} // namespace
