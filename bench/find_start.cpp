// Start folder search over 26 simulated drives of mixed kinds, each carrying a different set of the
// PSP's folders. Every drive is asked for its type, its free space and seven folder probes, so one run
// makes well over a hundred volume queries; the mount table must still be read at most once.
//
// Beside it runs a floor loop of the system calls the scoring needs, made directly: one statvfs of
// each drive that is not a CD drive and one stat of each of its seven folders. The free space of the
// network drives is asked on a worker; the threads started for it are counted.
//
// The system's mount table stays a source (the simulated drives hold every letter), so it is read
// exactly once, since nothing is mounted or unmounted during the run. --simulated-only sets
// KOLVA_DRIVES_ONLY, and then the mount table is never needed and is read zero times.
//
// usage: bench_find_start [--simulated-only] [RUNS]
//
// Last line: find_start_us=X floor_us=Y ratio=Z mount_table_reads=N threads_started=T
#include "bench/support/BenchSupport.h"
#include "platform/Volumes.h"
#include "psp/DriveDetection.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <vector>

namespace {

constexpr std::array<std::string_view, 5> kKinds = {"removable", "fixed", "remote", "removable", "cdrom"};

// Folder sets from none to all seven marker folders, and some that are not markers at all.
constexpr std::array<std::array<std::string_view, 3>, 6> kFolderSets = {{
    {"", "", ""},
    {"PSP", "", ""},
    {"MP_ROOT/100MNV01", "", ""},
    {"PSP/GAME", "PSP/SAVEDATA", ""},
    {"MP_ROOT/100MNV01", "PSP/GAME", "PSP/MUSIC"},
    {"DCIM/100CANON", "MISC", "psp/photo"},
}};

constexpr std::array<const char*, 7> kMarkerFolders = {
    "MP_ROOT", "MP_ROOT/100MNV01", "PSP", "PSP/GAME", "PSP/MUSIC", "PSP/PHOTO", "PSP/SAVEDATA",
};

std::string_view KindOf(int index) {
    return index == 25 ? "removable" : kKinds[static_cast<size_t>(index) % kKinds.size()];
}

std::string MakeDrives(const std::filesystem::path& base) {
    std::string spec;
    for (int index = 0; index < 26; ++index) {
        const char letter = static_cast<char>('A' + index);
        const auto root = base / std::string(1, letter);
        std::filesystem::create_directories(root);
        for (std::string_view folder : kFolderSets[index % kFolderSets.size()]) {
            if (!folder.empty()) {
                std::filesystem::create_directories(root / folder);
            }
        }
        if (index == 25) {
            // One full stick late in the alphabet, so the search has to look at every letter.
            for (const char* folder :
                 {"MP_ROOT/100MNV01", "PSP/GAME", "PSP/MUSIC", "PSP/PHOTO", "PSP/SAVEDATA"}) {
                std::filesystem::create_directories(root / folder);
            }
        }
        spec += std::string(1, letter) + "=" + std::string(KindOf(index)) + ":" + root.string() + ";";
    }
    return spec;
}

// The scoring's system calls and nothing else: the free space of every drive that is not a CD drive,
// and whether each marker folder is a folder.
int FloorRun(const std::vector<std::string>& roots) {
    int best = -1;
    int bestScore = 0;
    for (size_t index = 0; index < roots.size(); ++index) {
        if (KindOf(static_cast<int>(index)) == "cdrom") {
            continue;
        }
        struct statvfs space {};
        int score = statvfs(roots[index].c_str(), &space) == 0 && space.f_blocks != 0 ? 0 : -5;
        for (const char* folder : kMarkerFolders) {
            struct stat info {};
            const std::string path = roots[index] + "/" + folder;
            score += stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? 1 : 0;
        }
        if (score > bestScore) {
            best = static_cast<int>(index);
            bestScore = score;
        }
    }
    return best;
}

} // namespace

int main(int argc, char** argv) {
    bool withMounts = true;
    int runs = 200;
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--simulated-only") {
            withMounts = false;
        } else {
            runs = std::max(1, std::atoi(argv[i]));
        }
    }

    std::string pattern = (std::filesystem::temp_directory_path() / "kolva-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::filesystem::path base(pattern);
    // The volume table reads the environment when it is first used, so this must come before.
    setenv("KOLVA_DRIVES", MakeDrives(base).c_str(), 1);
    if (withMounts) {
        unsetenv("KOLVA_DRIVES_ONLY");
    } else {
        setenv("KOLVA_DRIVES_ONLY", "1", 1);
    }

    std::vector<std::string> roots;
    for (int index = 0; index < 26; ++index) {
        roots.push_back((base / std::string(1, static_cast<char>('A' + index))).string());
    }

    const std::string first = FindStartFolder();
    FloorRun(roots);
    // The two loops take turns, the order alternating with the run, so that both see the same load on
    // a shared machine.
    std::string result;
    int floorBest = -1;
    const bench::Comparison comparison = bench::Compare(
        runs, [&] { return bench::Measure([&] { result = FindStartFolder(); }); },
        [&] { return bench::Measure([&] { floorBest = FloorRun(roots); }); });
    std::vector<double> ours;
    std::vector<double> floor;
    for (size_t i = 0; i < comparison.ours.size(); ++i) {
        ours.push_back(comparison.ours[i].wallMs * 1e3);
        floor.push_back(comparison.floor[i].wallMs * 1e3);
    }

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);

    std::printf("drives=26 simulated%s runs=%d (medians) start=%s (expected Z:\\)\n",
                withMounts ? " + mount table" : " only", runs + 1, result.c_str());
    if (first != result || result != "Z:\\" || floorBest != 25) {
        std::fprintf(stderr, "bench_find_start: unexpected start folder %s\n", result.c_str());
        return 1;
    }
    // The free space of the network drives is asked on a worker: processor time beside wall time.
    bench::PrintComparison("find start", comparison, true);
    std::printf("find_start_us=%.1f floor_us=%.1f ratio=%.2f mount_table_reads=%llu threads_started=%llu\n",
                bench::Median(ours), bench::Median(floor), comparison.MedianWallRatio(),
                static_cast<unsigned long long>(platform::MountTableReads()),
                static_cast<unsigned long long>(platform::GeometryThreadsStarted()));
    return 0;
}
