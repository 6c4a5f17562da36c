// `kolva-cli delete --yes` of 2,000 files as a whole process, against `gio trash` given 2,000 files of
// its own in one call: both into one trash of a home of the benchmark's own that already holds
// thousands of items and is never emptied, each round's files bearing the names of the rounds before
// (one set of names for each side, of equal length), so both search the same number of taken names.
// The drives are the machine's own, as a user's kolva-cli finds them. Before every timed run the file
// system is synced; the two alternate. Prints every round's costs, then medians and spreads.
//
// usage: bench_delete_process [ROUNDS] [ITEMS_ALREADY_IN_THE_TRASH]
#include "bench/support/BenchSupport.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kFiles = 2000;
constexpr int kAlreadyTrashed = 20000;

std::vector<std::string> MakeFiles(const std::filesystem::path& folder, char side) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    const std::string bytes(4096, 'v');
    for (int i = 1; i <= kFiles; ++i) {
        const std::filesystem::path path =
            folder / (std::string("CLIP") + side + std::to_string(10000 + i) + ".MP4");
        std::ofstream(path, std::ios::binary) << bytes;
        paths.push_back(path.string());
    }
    return paths;
}

// A trash as a user's gets: thousands of items trashed before, each with its record.
void FillTrash(const std::filesystem::path& trash, int items) {
    std::filesystem::create_directories(trash / "files");
    std::filesystem::create_directories(trash / "info");
    for (int i = 0; i < items; ++i) {
        const std::string name = "OLD" + std::to_string(100000 + i) + ".MP4";
        std::ofstream(trash / "files" / name, std::ios::binary) << "old";
        std::ofstream(trash / "info" / (name + ".trashinfo"))
            << "[Trash Info]\nPath=/home/user/Videos/" << name << "\nDeletionDate=2026-01-01T00:00:00\n";
    }
}

void SyncFileSystem(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || syncfs(fd) != 0) {
        std::perror("bench_delete_process: syncfs");
        std::exit(1);
    }
    close(fd);
}

// The files made, the file system synced, then the program run on them; every file must be gone.
bench::Cost TrashAll(const std::filesystem::path& base, const std::filesystem::path& folder, char side,
                     std::vector<std::string> arguments) {
    for (std::string& path : MakeFiles(folder, side)) {
        arguments.push_back(std::move(path));
    }
    SyncFileSystem(base);
    const std::optional<bench::Cost> cost = bench::MeasureProgram(arguments);
    if (!cost || !std::filesystem::is_empty(folder)) {
        std::fprintf(stderr, "bench_delete_process: %s did not trash every file\n", arguments[0].c_str());
        std::exit(1);
    }
    return *cost;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::Rounds(argc, argv, 7);
    const int alreadyTrashed = argc > 2 ? std::max(0, std::atoi(argv[2])) : kAlreadyTrashed;
    bench::TempBase base;
    const auto home = base.Path() / "home";
    std::filesystem::create_directories(home);
    // Both trash into this home only, never the user's.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    unsetenv("KOLVA_DRIVES");
    unsetenv("KOLVA_DRIVES_ONLY");
    FillTrash(home / ".local/share/Trash", alreadyTrashed);

    const bench::Comparison comparison = bench::Compare(
        rounds,
        [&] {
            return TrashAll(base.Path(), base.Path() / "ours", 'A', {KOLVA_CLI, "delete", "--yes"});
        },
        [&] {
            return TrashAll(base.Path(), base.Path() / "gio", 'B', {"gio", "trash"});
        });
    for (size_t round = 0; round < comparison.ours.size(); ++round) {
        const bench::Cost& ours = comparison.ours[round];
        const bench::Cost& gio = comparison.floor[round];
        std::printf(
            "round %zu: kolva-cli %.1f ms (cpu %.1f), gio %.1f ms (cpu %.1f): ratio %.2f, cpu ratio %.2f\n",
            round + 1, ours.wallMs, ours.cpuMs, gio.wallMs, gio.cpuMs, ours.wallMs / gio.wallMs,
            ours.cpuMs / std::max(gio.cpuMs, 1e-3));
    }
    std::printf("files=%d rounds=%d already_trashed=%d\n", kFiles, rounds, alreadyTrashed);
    bench::PrintComparison("delete", comparison, true);
    std::printf("delete_vs_gio cpu_ratio=%.2f wall_ratio=%.2f\n", comparison.MedianCpuRatio(),
                comparison.MedianWallRatio());
    return 0;
}
