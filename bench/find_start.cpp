// Start folder search over 26 simulated drives of mixed kinds, each carrying a different set of the
// PSP's folders. Every drive is asked for its type, its free space and seven folder probes, so one run
// makes well over a hundred volume queries; the mount table must still be read at most once.
//
// The system's mount table stays a source (the simulated drives hold every letter), so it is read
// exactly once, since nothing is mounted or unmounted during the run. --simulated-only sets
// KOLVA_DRIVES_ONLY, and then the mount table is never needed and is read zero times.
//
// usage: bench_find_start [--simulated-only] [RUNS]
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
        const std::string_view kind = index == 25 ? "removable" : kKinds[index % kKinds.size()];
        spec += std::string(1, letter) + "=" + std::string(kind) + ":" + root.string() + ";";
    }
    return spec;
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

    const std::string first = FindStartFolder();
    const auto start = std::chrono::steady_clock::now();
    std::string result;
    for (int run = 0; run < runs; ++run) {
        result = FindStartFolder();
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    const double perRunUs = std::chrono::duration<double, std::micro>(elapsed).count() / runs;

    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);

    std::printf("drives=26 simulated%s runs=%d start=%s (expected Z:\\)\n",
                withMounts ? " + mount table" : " only", runs + 1, result.c_str());
    if (first != result || result != "Z:\\") {
        std::fprintf(stderr, "bench_find_start: unexpected start folder %s\n", result.c_str());
        return 1;
    }
    std::printf("find_start_us=%.1f mount_table_reads=%llu\n", perRunUs,
                static_cast<unsigned long long>(platform::MountTableReads()));
    return 0;
}
