// Arbitrary mount tables (mount points carry the labels of whatever stick is plugged in) scanned over a
// fixed set of disks, then given letters. Drives are well formed and in class order, letters are never
// reserved ones, and on a rescan with some drives gone the others keep their letters.
#include "platform/linux/LetterTable.h"
#include "platform/linux/MountInfo.h"
#include "platform/linux/SysBlock.h"
#include "platform/linux/VolumeScan.h"
#include "tests/fakes/FakeSysfs.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace platform::host;

// A fixed disk, a stick, an empty card reader, an optical and a floppy drive, in a private tree.
class Disks {
public:
    Disks() {
        std::string pattern = (fs::temp_directory_path() / "kolva-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::abort();
        }
        root = pattern;
        fakes::FakeSysfs sysfs(root);
        sysfs.AddDisk({"sda", 8, 0, false, 1000000, "0"});
        sysfs.AddPartition("sda", 1, 8, 1);
        sysfs.AddPartition("sda", 2, 8, 2);
        sysfs.AddDisk({"sdb", 8, 16, true, 1000000, "0"});
        sysfs.AddPartition("sdb", 1, 8, 17);
        sysfs.AddDisk({"mmcblk0", 179, 0, false, 0, "SD"});
        sysfs.AddDisk({"sr0", 11, 0, true, 0, "5"});
        sysfs.AddDisk({"fd0", 2, 0, true, 2880, ""});
        sysBlock = std::make_unique<SysBlock>(root);
        sources.sysBlock = sysBlock.get();
        sources.deviceOfSource = [](const std::string& source) -> std::optional<DeviceNumber> {
            if (source == "/dev/sdb1") {
                return DeviceNumber{8, 17};
            }
            return std::nullopt;
        };
        sources.labels = {{{8, 17}, "PSP"}, {{8, 1}, "System"}};
    }
    ~Disks() {
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }

    std::string root;
    std::unique_ptr<SysBlock> sysBlock;
    ScanSources sources;
};

void CheckCandidates(const std::vector<VolumeCandidate>& candidates, const std::vector<MountRecord>& mounts) {
    std::set<std::string> mountPoints;
    for (const MountRecord& mount : mounts) {
        mountPoints.insert(mount.mountPoint);
    }
    std::set<std::string> keys;
    for (size_t i = 0; i < candidates.size(); ++i) {
        const VolumeCandidate& candidate = candidates[i];
        if (candidate.key.empty() || !keys.insert(candidate.key).second || candidate.entry.letter != 0) {
            __builtin_trap();
        }
        if (i > 0 && candidates[i - 1].volumeClass > candidate.volumeClass) {
            __builtin_trap();
        }
        if ((candidate.volumeClass == VolumeClass::Root) != (candidate.key == "root") ||
            (candidate.volumeClass == VolumeClass::Root && (i != 0 || candidate.entry.hostFolder != "/"))) {
            __builtin_trap();
        }
        if (candidate.entry.hasMedium ? !mountPoints.count(candidate.entry.hostFolder)
                                      : !candidate.entry.hostFolder.empty()) {
            __builtin_trap();
        }
    }
}

// The letter each candidate got, by its position; -1 for none.
std::vector<int> LettersOf(const LetterSlots& slots, const std::vector<VolumeCandidate>& marked,
                           uint32_t reserved) {
    std::vector<int> letters(marked.size(), -1);
    for (int index = 0; index < 26; ++index) {
        if (!slots[index]) {
            continue;
        }
        if ((reserved & (1u << index)) || slots[index]->letter != 'A' + index) {
            __builtin_trap();
        }
        size_t position = std::stoul(slots[index]->label);
        if (position >= marked.size() || letters[position] != -1) {
            __builtin_trap();
        }
        letters[position] = index;
    }
    return letters;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Disks disks;
    if (size < 3) {
        return 0;
    }
    // Letters D: to S: that something else holds already.
    const uint32_t reserved = static_cast<uint32_t>(data[0] | (data[1] << 8)) << 3;
    const uint8_t keep = data[2];
    std::vector<MountRecord> mounts =
        ParseMountInfo(std::string_view(reinterpret_cast<const char*>(data + 3), size - 3));
    // The kernel gives absolute mount points only.
    std::erase_if(mounts, [](const MountRecord& mount) { return mount.mountPoint.front() != '/'; });
    std::vector<VolumeCandidate> candidates = ScanVolumes(mounts, disks.sources);
    CheckCandidates(candidates, mounts);

    // Each candidate carries its position as its label, so that its letter can be told.
    std::vector<VolumeCandidate> marked = candidates;
    for (size_t i = 0; i < marked.size(); ++i) {
        marked[i].entry.label = std::to_string(i);
    }
    LetterTable table;
    const std::vector<int> first = LettersOf(table.Assign(marked, reserved), marked, reserved);
    const int freeForAll = 23 - std::popcount(reserved);
    for (size_t i = 0; i < marked.size(); ++i) {
        if (marked[i].volumeClass == VolumeClass::Root && first[i] != 2) {
            __builtin_trap(); // the root is C:
        }
        if (first[i] < 0 && static_cast<int>(marked.size()) <= freeForAll) {
            __builtin_trap(); // a free letter was left unused
        }
    }
    // Some drives go away: the rest keep their letters.
    std::vector<VolumeCandidate> rest;
    std::vector<int> expected;
    for (size_t i = 0; i < marked.size(); ++i) {
        if (keep & (1u << (i % 8))) {
            rest.push_back(marked[i]);
            rest.back().entry.label = std::to_string(rest.size() - 1);
            expected.push_back(first[i]);
        }
    }
    const std::vector<int> second = LettersOf(table.Assign(rest, reserved), rest, reserved);
    for (size_t i = 0; i < rest.size(); ++i) {
        if (expected[i] >= 0 && second[i] != expected[i]) {
            __builtin_trap();
        }
    }
    return 0;
}
