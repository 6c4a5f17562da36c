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
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 2000;
constexpr int kAlreadyTrashed = 20000;

// The files made, the file system synced, then the program run on them; every file must be gone.
bench::Cost TrashAll(const std::filesystem::path& base, const std::filesystem::path& folder, char side,
                     std::vector<std::string> arguments) {
    for (const std::string& name : bench::MakeClipFiles(folder, side, kFiles)) {
        arguments.push_back((folder / name).string());
    }
    bench::SyncFileSystem(base);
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
    bench::MakeTrashHome(base.Path(), alreadyTrashed); // both trash into it, never into the user's
    unsetenv("KOLVA_DRIVES");
    unsetenv("KOLVA_DRIVES_ONLY");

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
