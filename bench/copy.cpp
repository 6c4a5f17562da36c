// Copying 1 GiB of videos onto a simulated memory stick: four large videos and a thousand small ones,
// dropped as a list of files into the stick's video folder through the window's file operation, which
// returns only once the data is on the medium and every video bears its PSP name. Against it runs `cp -r`
// followed by `sync -f` of the stick: the least the system must do for the same result. The two alternate,
// and the medians of the rounds count; the source stays in the page cache, so both read at memory speed and
// the figures are about writing.
//
// usage: bench_copy [ROUNDS] [STICK]
// STICK: a folder to use as the stick instead of a temporary one (a mounted FAT image, say); what the
// rounds make in it is removed after each round.
#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kLargeFiles = 4;
constexpr size_t kLargeBytes = size_t{192} << 20;
constexpr int kSmallFiles = 1024;
constexpr size_t kSmallBytes = size_t{256} << 10;
constexpr double kTotalMiB =
    (kLargeFiles * double(kLargeBytes) + kSmallFiles * double(kSmallBytes)) / (1 << 20);

void WriteVideos(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::string block(1 << 20, '\0');
    std::mt19937_64 random(42);
    for (char& byte : block) {
        byte = static_cast<char>(random());
    }
    auto write = [&](const std::filesystem::path& path, size_t size) {
        std::ofstream out(path, std::ios::binary);
        for (size_t done = 0; done < size; done += block.size()) {
            block[done % 977] ^= 1; // no two blocks alike
            out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), size - done)));
        }
    };
    for (int i = 1; i <= kLargeFiles; ++i) {
        write(folder / ("MOVIE" + std::to_string(i) + ".MP4"), kLargeBytes);
    }
    for (int i = 1; i <= kSmallFiles; ++i) {
        write(folder / ("CLIP" + std::to_string(10000 + i) + ".MP4"), kSmallBytes);
    }
}

uint64_t BytesBelow(const std::filesystem::path& folder) {
    uint64_t bytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        bytes += entry.is_regular_file() ? entry.file_size() : 0;
    }
    return bytes;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::Rounds(argc, argv);
    bench::TempBase base;
    const auto source = base.Path() / "src";
    const auto stick = argc > 2 ? std::filesystem::path(argv[2]) : base.Path() / "stick";
    WriteVideos(source / "videos");
    std::filesystem::create_directories(stick / "MP_ROOT" / "100MNV01");
    std::vector<std::string> sources;
    for (const auto& entry : std::filesystem::directory_iterator(source / "videos")) {
        sources.push_back("S:\\videos\\" + entry.path().filename().string());
    }
    std::sort(sources.begin(), sources.end());
    sync();
    // The volume table reads the environment when it is first used, so this must come before.
    const std::string drives = "S=fixed:" + source.string() + ";P=removable:" + stick.string();
    setenv("KOLVA_DRIVES", drives.c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);

    bench::Comparison comparison;
    for (int round = 0; round < rounds; ++round) {
        auto ours = [&] {
            std::filesystem::create_directories(stick / "MP_ROOT" / "100MNV01");
            bench::YesUi ui;
            int result = 0;
            const bench::Cost cost = bench::Measure([&] {
                result = bench::RunShellOperation(platform::FO_COPY, sources, "P:\\MP_ROOT\\100MNV01", ui);
            });
            const auto videoFolder = stick / "MP_ROOT" / "100MNV01";
            if (result != 0 || ui.errors != 0 || BytesBelow(videoFolder) != BytesBelow(source) ||
                !std::filesystem::exists(videoFolder / "M4V01028.MP4")) {
                std::fprintf(stderr, "bench_copy: the copy is incomplete\n");
                std::exit(1);
            }
            return cost;
        };
        auto theirs = [&] {
            std::filesystem::create_directories(stick / "cp");
            const auto cp =
                bench::MeasureProgram({"cp", "-r", (source / "videos").string(), (stick / "cp").string()});
            const auto sync = bench::MeasureProgram({"sync", "-f", (stick / "cp").string()});
            if (!cp || !sync) {
                std::fprintf(stderr, "bench_copy: cp failed\n");
                std::exit(1);
            }
            return bench::Cost{cp->wallMs + sync->wallMs, cp->cpuMs + sync->cpuMs, cp->maxRssKib};
        };
        bench::Cost oursCost;
        bench::Cost theirCost;
        bench::Alternate(
            round, [&] { oursCost = ours(); }, [&] { theirCost = theirs(); });
        comparison.ours.push_back(oursCost);
        comparison.floor.push_back(theirCost);
        std::filesystem::remove_all(stick / "MP_ROOT" / "100MNV01");
        std::filesystem::remove_all(stick / "cp");
        sync();
        std::printf("round %d: ours %.2f s, cp %.2f s\n", round + 1, oursCost.wallMs / 1e3,
                    theirCost.wallMs / 1e3);
    }
    std::printf("files=%d MiB=%.0f rounds=%d (median of alternating rounds)\n", kLargeFiles + kSmallFiles,
                kTotalMiB, rounds);
    // The copy writes on a thread of its own beside the window's; cp and sync are a process each.
    bench::PrintComparison("copy", comparison, true);
    std::vector<double> ours;
    std::vector<double> cp;
    for (size_t i = 0; i < comparison.ours.size(); ++i) {
        ours.push_back(kTotalMiB * 1e3 / comparison.ours[i].wallMs);
        cp.push_back(kTotalMiB * 1e3 / comparison.floor[i].wallMs);
    }
    // Speeds: above 1 is faster than cp; the ratio is the median of the rounds' ratios.
    std::printf("copy_mib_s=%.1f cp_mib_s=%.1f ratio=%.2f\n", bench::Median(ours), bench::Median(cp),
                1 / comparison.MedianWallRatio());
    return 0;
}
