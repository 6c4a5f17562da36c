/*
 * Checks how the Linux volume service turns a mount table, simulated drives and environment
 * variables into drive letters, types and free space. Most tests build a service through the
 * fixture's factory, which by default gives it a mount source backed by a state object the test
 * keeps, so the table can be rewritten under a running service. A rewrite takes effect only once
 * the change flag is raised, and the next question consumes that flag. Indexes run from 0 for A:
 * to 25 for Z:. The last tests do without the fixture and cover geometry scaling, environment
 * parsing and the host's real mount table.
 */
#include "platform/linux/VolumeService.h"

#include "platform/Volumes.h"
#include "tests/fakes/ScopedEnv.h"
#include "tests/fakes/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using platform::host::VolumeService;
using platform::host::VolumeServiceConfig;

// A mount table the test rewrites; it reports a change only when told to, as the kernel does.
class ScriptedMounts final : public platform::host::IMountTableSource {
public:
    // Kept apart from the source because the service takes ownership of the source; through the
    // state the test can still change the table and count the reads.
    struct State {
        std::string text;
        bool changed = false;
        bool unreadable = false;
        int reads = 0;
    };
    // Holds only a reference, so the state must outlive the service that owns this source. It
    // does, as the state is a fixture member and each service is local to a test body.
    explicit ScriptedMounts(State& state) : m_state(state) {}
    // Clears the flag while reporting it, so raising it once leads to one reread and not to one
    // per question.
    bool Changed() override { return std::exchange(m_state.changed, false); }
    std::optional<std::string> Read() override {
        // Counted before the unreadable check, so a failed attempt is a read too.
        ++m_state.reads;
        if (m_state.unreadable) {
            return std::nullopt;
        }
        return m_state.text;
    }

private:
    State& m_state;
};

class VolumeServiceTest : public ::testing::Test {
protected:
    // Without detect no mount source is set, which leaves the service with the simulated drives
    // alone.
    std::unique_ptr<VolumeService> Make(std::vector<platform::VolumeEntry> simulated = {},
                                        bool detect = true) {
        VolumeServiceConfig config;
        if (detect) {
            config.mounts = std::make_unique<ScriptedMounts>(mounts);
        }
        // Both paths lie in the temporary folder and are not created there, so the results do not
        // depend on what the test machine has.
        config.sysRoot = (temp.Path() / "no-sys").string();
        config.labelFolder = (temp.Path() / "no-labels").string();
        config.resolveMountSources = false;
        config.simulated = std::move(simulated);
        return std::make_unique<VolumeService>(std::move(config));
    }

    static std::string Folder(VolumeService& service, char letter) {
        // 'D' gives index 3, for instance. A letter without a volume yields "-", so a missing
        // drive can be compared like any folder.
        auto volume = service.GetVolume(letter - 'A');
        return volume ? volume->hostFolder : "-";
    }

    static platform::VolumeEntry Simulated(char letter, unsigned type, std::string folder) {
        platform::VolumeEntry entry;
        entry.letter = letter;
        entry.driveType = type;
        entry.hostFolder = std::move(folder);
        return entry;
    }

    fakes::TempDir temp;
    // Letters are given out in table order: / becomes C:, /media/a becomes D: and /media/b becomes
    // E:.
    ScriptedMounts::State mounts{"1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                                 "2 1 8:17 / /media/a rw - ext4 /dev/sdb1 rw\n"
                                 "3 1 8:33 / /media/b rw - ext4 /dev/sdc1 rw\n"};
};

TEST_F(VolumeServiceTest, TableIsReadAgainOnlyWhenTheMountsChange) {
    auto service = Make();
    // The counter is not tied to this service, so only differences count. It is sampled after
    // construction, and the difference of 1 below shows that the first question reads the table,
    // not the constructor.
    uint64_t before = platform::MountTableReads();
    EXPECT_EQ(service->GetLogicalDrives(), (1u << 2) | (1u << 3) | (1u << 4));
    // Goes through all 26 letters more than three times, so a lookup that finds no volume must not
    // cause a reread either.
    for (int i = 0; i < 100; ++i) {
        service->GetVolume(i % 26);
        service->GetLogicalDrives();
    }
    EXPECT_EQ(mounts.reads, 1);
    EXPECT_EQ(platform::MountTableReads() - before, 1u);

    // /media/a goes, /media/c comes: the newcomer takes the free D:, /media/b stays on E:.
    mounts.text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "3 1 8:33 / /media/b rw - ext4 /dev/sdc1 rw\n"
                  "4 1 8:49 / /media/c rw - ext4 /dev/sdd1 rw\n";
    EXPECT_EQ(Folder(*service, 'D'), "/media/a"); // not signalled yet
    mounts.changed = true;
    // This question consumes the flag and rereads; the one for E: finds the flag cleared and uses
    // the same table, hence 2 reads in all.
    EXPECT_EQ(Folder(*service, 'D'), "/media/c");
    EXPECT_EQ(Folder(*service, 'E'), "/media/b");
    EXPECT_EQ(mounts.reads, 2);
    EXPECT_EQ(platform::MountTableReads() - before, 2u);
}

// A share mounted as D:, unmounted, another share mounted (D:), then the first again: the second stays
// on D: while it is mounted, and the first takes E:.
TEST_F(VolumeServiceTest, MountedShareKeepsItsLetterWhenAnEarlierOneComesBack) {
    const std::string root = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n";
    const std::string first = "5 1 0:50 / /mnt/first rw - cifs //server/first rw\n";
    const std::string second = "6 1 0:51 / /mnt/second rw - nfs4 server:/second rw\n";
    mounts.text = root + first;
    auto service = Make();
    // Must come before the steps: the table is read on the first question, so without this one the
    // service would never have seen the first share on D:.
    EXPECT_EQ(Folder(*service, 'D'), "/mnt/first");
    const struct {
        std::string table;
        const char* onD;
        const char* onE;
    } steps[] = {
        {root, "-", "-"},
        {root + second, "/mnt/second", "-"},
        {root + first + second, "/mnt/second", "/mnt/first"},
    };
    // In the last step the first share stands ahead of the second in the table, so going by table
    // order alone would put it back on D:.
    for (const auto& step : steps) {
        mounts.text = step.table;
        mounts.changed = true;
        EXPECT_EQ(Folder(*service, 'D'), step.onD) << step.table;
        EXPECT_EQ(Folder(*service, 'E'), step.onE) << step.table;
        // A missing volume is replaced by a default entry, whose type is DRIVE_UNKNOWN. Both cifs
        // and nfs4 mounts have to come out as DRIVE_REMOTE.
        EXPECT_EQ(service->GetVolume('D' - 'A').value_or(platform::VolumeEntry{}).driveType,
                  std::string(step.onD) == "-" ? platform::DRIVE_UNKNOWN : platform::DRIVE_REMOTE);
    }
}

// The whole table in one answer is what the letters give one by one, the letters filled in; a change
// of the mounts shows in it as in them.
TEST_F(VolumeServiceTest, AllVolumesAtOnceAreTheLettersOneByOne) {
    auto service = Make({Simulated('P', platform::DRIVE_REMOVABLE, temp.Path().string())});
    const auto oneByOne = [&] {
        std::vector<std::pair<char, std::string>> volumes;
        for (int index = 0; index < 26; ++index) {
            if (const auto volume = service->GetVolume(index)) {
                volumes.emplace_back(static_cast<char>('A' + index), volume->hostFolder);
            }
        }
        return volumes;
    };
    const auto atOnce = [&] {
        std::vector<std::pair<char, std::string>> volumes;
        // Takes the letter from the entry itself, where the other lambda derives it from the
        // index. As that one asks in ascending order, the comparison also fixes the order of this
        // answer.
        for (const platform::VolumeEntry& volume : service->GetVolumes()) {
            volumes.emplace_back(volume.letter, volume.hostFolder);
        }
        return volumes;
    };
    const std::vector<std::pair<char, std::string>> expected = {
        {'C', "/"}, {'D', "/media/a"}, {'E', "/media/b"}, {'P', temp.Path().string()}};
    EXPECT_EQ(atOnce(), expected);
    EXPECT_EQ(oneByOne(), expected);

    mounts.text = "1 0 8:1 / / rw - ext4 /dev/sda1 rw\n"
                  "3 1 8:33 / /media/b rw - ext4 /dev/sdc1 rw\n";
    mounts.changed = true;
    // D: stays free, since /media/b keeps E: instead of moving up.
    const std::vector<std::pair<char, std::string>> after = {
        {'C', "/"}, {'E', "/media/b"}, {'P', temp.Path().string()}};
    // The whole-table call goes first so that it has to notice the change itself; the single
    // letters asked after it find the flag cleared.
    EXPECT_EQ(atOnce(), after);
    EXPECT_EQ(oneByOne(), after);
}

TEST_F(VolumeServiceTest, UnreadableTableStillHasTheRootAsC) {
    mounts.unreadable = true;
    auto service = Make();
    EXPECT_EQ(service->GetLogicalDrives(), 1u << 2);
    EXPECT_EQ(Folder(*service, 'C'), "/");
}

TEST_F(VolumeServiceTest, SimulatedDriveTakesItsLetterOverADetectedOne) {
    auto service = Make({Simulated('D', platform::DRIVE_REMOVABLE, temp.Path().string())});
    EXPECT_EQ(Folder(*service, 'C'), "/");
    EXPECT_EQ(Folder(*service, 'D'), temp.Path().string());
    EXPECT_EQ(Folder(*service, 'E'), "/media/a");
    EXPECT_EQ(Folder(*service, 'F'), "/media/b");
    EXPECT_EQ(service->GetVolume(3)->driveType, platform::DRIVE_REMOVABLE);
}

TEST_F(VolumeServiceTest, OnlySimulatedDrivesWithoutDetection) {
    // Sampled before construction, so a read made by the constructor would show as well.
    uint64_t before = platform::MountTableReads();
    auto service = Make({Simulated('P', platform::DRIVE_REMOVABLE, temp.Path().string())}, false);
    EXPECT_EQ(service->GetLogicalDrives(), 1u << ('P' - 'A'));
    EXPECT_EQ(platform::MountTableReads(), before);
    EXPECT_EQ(mounts.reads, 0);
}

TEST_F(VolumeServiceTest, ReadinessOfSimulatedDrives) {
    platform::VolumeEntry empty;
    empty.letter = 'E';
    empty.driveType = platform::DRIVE_REMOVABLE;
    empty.hasMedium = false;
    auto service = Make({Simulated('P', platform::DRIVE_REMOVABLE, temp.Path().string()), empty,
                         Simulated('Q', platform::DRIVE_FIXED, (temp.Path() / "missing").string()),
                         Simulated('R', platform::DRIVE_FIXED, temp.WriteFile("file", "x").string()),
                         Simulated('N', platform::DRIVE_REMOTE, temp.Path().string())},
                        false);
    auto ready = service->GetDiskFreeSpace('P' - 'A');
    ASSERT_TRUE(ready);
    EXPECT_GT(ready->sectorsPerCluster, 0u);
    EXPECT_EQ(ready->bytesPerSector, 512u);
    EXPECT_GT(ready->totalClusters, 0u);
    EXPECT_LE(ready->freeClusters, ready->totalClusters);
    auto remote = service->GetDiskFreeSpace('N' - 'A'); // asked in the background, answered in time
    ASSERT_TRUE(remote);
    // Both letters point at the same folder, so the totals must agree. Free clusters are not
    // compared, as they can change between the two questions.
    EXPECT_EQ(remote->totalClusters, ready->totalClusters);
    EXPECT_FALSE(service->GetDiskFreeSpace('E' - 'A'));
    EXPECT_FALSE(service->GetDiskFreeSpace('Q' - 'A')); // its folder does not exist
    EXPECT_FALSE(service->GetDiskFreeSpace('R' - 'A')); // a file is no drive
    // Z: is in range but has no drive, while -1 and 26 lie just outside the range.
    EXPECT_FALSE(service->GetDiskFreeSpace('Z' - 'A'));
    EXPECT_FALSE(service->GetDiskFreeSpace(-1));
    EXPECT_FALSE(service->GetVolume(26));
}

// The free space of a network drive is asked in the background with a time limit, by a worker that
// stays for the next question rather than a thread per question.
TEST_F(VolumeServiceTest, NetworkDriveQuestionsShareOneWorker) {
    auto service = Make({Simulated('N', platform::DRIVE_REMOTE, temp.Path().string())}, false);
    const uint64_t before = platform::GeometryThreadsStarted();
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(service->GetDiskFreeSpace('N' - 'A')) << i;
    }
    // The bound allows 0 new threads as well as 1, so the test does not depend on whether a worker
    // was already running.
    EXPECT_LE(platform::GeometryThreadsStarted() - before, 1u);
}

TEST(ScaleGeometryTest, ClustersFitThirtyTwoBits) {
    struct Case {
        // The inputs name total before free, but the expected geometry lists sectors per cluster,
        // bytes per sector, free clusters and then total clusters.
        uint64_t fragment, total, free;
        platform::DiskGeometry expected;
    };
    // Sectors stay at 512 bytes: a 4096-byte fragment gives 8 per cluster, and 1000 fragments of
    // 256 bytes become 500 clusters of one sector. In the last case 0x300000000 clusters do not
    // fit 32 bits and half of that, 0x180000000, still does not, so the cluster grows fourfold
    // from 8 to 32 sectors and the count drops to 0xC0000000.
    const Case cases[] = {
        {4096, 1000, 400, {8, 512, 400, 1000}},
        {512, 20, 30, {1, 512, 20, 20}}, // free never above total
        {256, 1000, 10, {1, 512, 5, 500}},
        {32768, 0, 0, {64, 512, 0, 0}},
        {4096, 0x300000000ull, 0x100000000ull, {32, 512, 0x40000000u, 0xC0000000u}},
    };
    for (const Case& c : cases) {
        auto g = platform::host::ScaleGeometry(c.fragment, c.total, c.free);
        EXPECT_EQ(g.sectorsPerCluster, c.expected.sectorsPerCluster) << c.fragment << " " << c.total;
        EXPECT_EQ(g.bytesPerSector, c.expected.bytesPerSector);
        EXPECT_EQ(g.freeClusters, c.expected.freeClusters) << c.fragment << " " << c.total;
        EXPECT_EQ(g.totalClusters, c.expected.totalClusters) << c.fragment << " " << c.total;
    }
}

TEST(VolumeEnvironmentTest, DrivesAndOnlyFlagFromTheEnvironment) {
    // Entries are separated by semicolons. "bad" has no equals sign and "nothing" is no known
    // kind, so two of the four are left over as drives.
    fakes::ScopedEnv drives("KOLVA_DRIVES", "P=removable:$HOME/stick;bad;E=empty;Q=nothing:/x");
    fakes::ScopedEnv home("HOME", "/home/alice");
    {
        fakes::ScopedEnv only("KOLVA_DRIVES_ONLY", "1");
        auto config = platform::host::ConfigFromEnvironment();
        EXPECT_FALSE(config.mounts);
        ASSERT_EQ(config.simulated.size(), 2u);
        EXPECT_EQ(config.simulated[0].hostFolder, "/home/alice/stick");
        EXPECT_FALSE(config.simulated[1].hasMedium);
    }
    {
        fakes::ScopedEnv only("KOLVA_DRIVES_ONLY", "");
        EXPECT_TRUE(platform::host::ConfigFromEnvironment().mounts);
    }
    // The configuration was built twice above, yet each bad entry is listed once, in the order of
    // the variable.
    EXPECT_EQ(platform::MalformedDriveEntries(), (std::vector<std::string>{"bad", "Q=nothing:/x"}));
}

// Runs on the host's own table, so it needs a mount whose root and mount point are both "/", and
// it fails if something is mounted or unmounted between the two reads.
TEST(ProcMountTableTest, ReadsTheRootMountAndSeesNoChangeAtRest) {
    platform::host::ProcMountTableSource source;
    auto text = source.Read();
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(" / / "), std::string::npos);
    EXPECT_FALSE(source.Changed());
    EXPECT_EQ(source.Read(), text); // read again from the start
}

} // namespace
