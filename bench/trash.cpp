// Sending 2,000 files to a trash that already holds many thousands: the shell's file operation with the
// flags of the Delete key (the question answered yes), against `gio trash` given 2,000 files of its own
// in one call. Both fill one trash in a home of the benchmark's own, never emptied between runs: each
// round's files bear the names of the rounds before (one set of names for each side, of equal length),
// so both search the same number of taken names. Before every timed run the file system is synced, so
// that neither inherits the write-back of the files just made or of the other's run; the two alternate.
// Every round's ratio is printed, wall and CPU time; the last line gives the medians.
//
// usage: bench_trash [ROUNDS] [ITEMS_ALREADY_IN_THE_TRASH]
#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kFiles = 2000;
constexpr int kAlreadyTrashed = 20000;

struct Run {
    double wall = 0;
    double cpu = 0;
};

double CpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Wall and CPU time of `work`, whose CPU is counted for `who` (this process, or the children waited for).
template <class Work> Run Measure(const std::filesystem::path& fileSystem, int who, Work work) {
    bench::SyncFileSystem(fileSystem);
    Run run;
    const double cpuBefore = CpuSeconds(who);
    run.wall = bench::Seconds(work);
    run.cpu = CpuSeconds(who) - cpuBefore;
    return run;
}

struct Spread {
    double median = 0;
    double low = 0;
    double high = 0;
};

Spread SpreadOf(const std::vector<double>& values) {
    return {bench::Median(values), *std::min_element(values.begin(), values.end()),
            *std::max_element(values.begin(), values.end())};
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::Rounds(argc, argv, 7);
    const int alreadyTrashed = argc > 2 ? std::max(0, std::atoi(argv[2])) : kAlreadyTrashed;
    bench::TempBase base;
    // Both trash into this home only, never the user's: our trash reads XDG_DATA_HOME at every move,
    // gio inherits it, and GLib in this process reads it once, at its first look.
    bench::MakeTrashHome(base.Path(), alreadyTrashed);
    const std::string drives = "T=fixed:" + base.Path().string();
    setenv("KOLVA_DRIVES", drives.c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);

    std::vector<Run> ours;
    std::vector<Run> theirs;
    std::vector<double> wallRatios;
    std::vector<double> cpuRatios;
    for (int round = 0; round < rounds; ++round) {
        const auto oursFolder = base.Path() / "ours";
        const auto gioFolder = base.Path() / "gio";
        std::vector<std::string> locations;
        for (const std::string& name : bench::MakeClipFiles(oursFolder, 'A', kFiles)) {
            locations.push_back("T:\\ours\\" + name);
        }
        std::vector<std::string> arguments = {"gio", "trash"};
        for (const std::string& name : bench::MakeClipFiles(gioFolder, 'B', kFiles)) {
            arguments.push_back((gioFolder / name).string());
        }
        Run oursRun;
        Run gioRun;
        bench::Alternate(
            round,
            [&] {
                bench::YesUi ui;
                int result = 0;
                oursRun = Measure(base.Path(), RUSAGE_SELF, [&] {
                    result = bench::RunShellOperation(platform::FO_DELETE, locations, nullptr, ui);
                });
                if (result != 0 || ui.errors != 0 || !std::filesystem::is_empty(oursFolder)) {
                    std::fprintf(stderr, "bench_trash: not everything went to the trash\n");
                    std::exit(1);
                }
            },
            [&] {
                bool ran = false;
                gioRun = Measure(base.Path(), RUSAGE_CHILDREN, [&] { ran = bench::RunProgram(arguments); });
                if (!ran || !std::filesystem::is_empty(gioFolder)) {
                    std::fprintf(stderr, "bench_trash: gio trash failed (is libglib2.0-bin installed?)\n");
                    std::exit(1);
                }
            });
        ours.push_back(oursRun);
        theirs.push_back(gioRun);
        wallRatios.push_back(oursRun.wall / gioRun.wall);
        cpuRatios.push_back(oursRun.cpu / std::max(gioRun.cpu, 1e-3));
        std::printf("round %d: ours %.1f ms (cpu %.1f), gio %.1f ms (cpu %.1f): ratio %.2f, cpu ratio %.2f\n",
                    round + 1, oursRun.wall * 1e3, oursRun.cpu * 1e3, gioRun.wall * 1e3, gioRun.cpu * 1e3,
                    wallRatios.back(), cpuRatios.back());
    }
    auto field = [](const std::vector<Run>& runs, double Run::*member) {
        std::vector<double> values;
        for (const Run& run : runs) {
            values.push_back(run.*member);
        }
        return bench::Median(values);
    };
    const Spread wall = SpreadOf(wallRatios);
    const Spread cpu = SpreadOf(cpuRatios);
    std::printf("files=%d rounds=%d already_trashed=%d trash_items_now=%d\n", kFiles, rounds, alreadyTrashed,
                alreadyTrashed + 2 * kFiles * rounds);
    std::printf("ratio median %.2f (%.2f-%.2f); cpu: trash_cpu_ms=%.1f gio_cpu_ms=%.1f cpu ratio median %.2f "
                "(%.2f-%.2f)\n",
                wall.median, wall.low, wall.high, field(ours, &Run::cpu) * 1e3,
                field(theirs, &Run::cpu) * 1e3, cpu.median, cpu.low, cpu.high);
    std::printf("trash_ms=%.1f gio_ms=%.1f ratio=%.2f\n", field(ours, &Run::wall) * 1e3,
                field(theirs, &Run::wall) * 1e3, wall.median);
    return 0;
}
