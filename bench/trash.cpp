// Sending 2,000 files to the trash: the shell's file operation with the flags of the Delete key (the
// question answered yes), against `gio trash` given a fresh copy of the same files in one call, which
// moves them with the same GLib code and nothing else. The trash lives in a home of the benchmark's
// own and is emptied between runs, so no run pays for another's name collisions. Alternating, best of
// several rounds.
//
// usage: bench_trash [ROUNDS]
#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kFiles = 2000;

std::vector<std::string> MakeFiles(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> names;
    const std::string bytes(4096, 'v');
    for (int i = 1; i <= kFiles; ++i) {
        std::string name = "CLIP" + std::to_string(10000 + i) + ".MP4";
        std::ofstream(folder / name, std::ios::binary) << bytes;
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::Rounds(argc, argv);
    bench::TempBase base;
    const auto home = base.Path() / "home";
    const auto trash = home / ".local/share/Trash";
    std::filesystem::create_directories(home);
    // GLib reads these once, at its first look; the volume table reads KOLVA_DRIVES at its first use.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    const std::string drives = "T=fixed:" + base.Path().string();
    setenv("KOLVA_DRIVES", drives.c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);

    double best = 1e9;
    double bestGio = 1e9;
    for (int round = 0; round < rounds; ++round) {
        auto ours = [&] {
            std::vector<std::string> locations;
            for (const std::string& name : MakeFiles(base.Path() / "ours")) {
                locations.push_back("T:\\ours\\" + name);
            }
            bench::YesUi ui;
            int result = 0;
            double seconds = bench::Seconds(
                [&] { result = bench::RunShellOperation(platform::FO_DELETE, locations, nullptr, ui); });
            if (result != 0 || ui.errors != 0 || !std::filesystem::is_empty(base.Path() / "ours")) {
                std::fprintf(stderr, "bench_trash: not everything went to the trash\n");
                std::exit(1);
            }
            best = std::min(best, seconds);
            return seconds;
        };
        auto theirs = [&] {
            std::vector<std::string> arguments = {"gio", "trash"};
            for (const std::string& name : MakeFiles(base.Path() / "gio")) {
                arguments.push_back((base.Path() / "gio" / name).string());
            }
            bool ran = false;
            double seconds = bench::Seconds([&] { ran = bench::RunProgram(arguments); });
            if (!ran || !std::filesystem::is_empty(base.Path() / "gio")) {
                std::fprintf(stderr, "bench_trash: gio trash failed (is libglib2.0-bin installed?)\n");
                std::exit(1);
            }
            bestGio = std::min(bestGio, seconds);
            return seconds;
        };
        double oursSeconds = 0;
        double theirSeconds = 0;
        // Each run finds an empty trash, so that none pays for another's name collisions.
        bench::Alternate(
            round,
            [&] {
                std::filesystem::remove_all(trash);
                oursSeconds = ours();
            },
            [&] {
                std::filesystem::remove_all(trash);
                theirSeconds = theirs();
            });
        std::printf("round %d: ours %.1f ms, gio %.1f ms\n", round + 1, oursSeconds * 1e3,
                    theirSeconds * 1e3);
    }
    std::printf("files=%d rounds=%d\n", kFiles, rounds);
    std::printf("trash_ms=%.1f gio_ms=%.1f ratio=%.2f\n", best * 1e3, bestGio * 1e3, best / bestGio);
    return 0;
}
