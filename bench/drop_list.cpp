// Makes the path list of a drop of 3,000 files (2,000 videos with thumbnails beside them, 1,000 texts)
// from their text/uri-list, as the drop target does before it copies, and compares the time with the
// system work the same result needs: one look-up per video for its thumbnail. The two alternate; the
// medians count, and the time beyond the floor is split into the steps that take it.
//
//   bench_drop_list [RUNS]
//
// Last line: drop_list_ms=X floor_ms=Y ratio=Z
#include "bench/support/BenchSupport.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/UriList.h"
#include "transfer/DropList.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kVideos = 2000;
constexpr int kTexts = 1000;

std::string Name(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

// The dropped files, and the text/uri-list a file manager offers for them.
std::string MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::string uriList;
    for (int i = 1; i <= kVideos; ++i) {
        std::ofstream(folder / Name("M4V%05d.MP4", i)) << "video";
        std::ofstream(folder / Name("M4V%05d.THM", i)) << "thumbnail";
        uriList += platform::HostPathToFileUri((folder / Name("M4V%05d.MP4", i)).string()) + "\r\n";
    }
    for (int i = 1; i <= kTexts; ++i) {
        std::ofstream(folder / Name("note %05d.txt", i)) << "text";
        uriList += platform::HostPathToFileUri((folder / Name("note %05d.txt", i)).string()) + "\r\n";
    }
    return uriList;
}

// Only the system calls: whether each video's thumbnail is there.
int FloorLoop(const std::filesystem::path& folder) {
    const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int found = 0;
    for (int i = 1; i <= kVideos; ++i) {
        struct stat info {};
        found += fstatat(dir, Name("M4V%05d.THM", i).c_str(), &info, 0) == 0 ? 1 : 0;
    }
    close(dir);
    return found;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = bench::Rounds(argc, argv, 9);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kolva-bench-" + std::to_string(getpid()));
    const std::string uriList = MakeFolder(root / "stick" / "src");
    std::filesystem::create_directories(root / "stick" / "dst");
    setenv("KOLVA_DRIVES", ("P=removable:" + (root / "stick").string()).c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);
    platform::SetACP(platform::kCodePageUtf8);

    const std::string warm = MakeDropPathList(uriList, "P:\\dst");
    const size_t entries = static_cast<size_t>(std::count(warm.begin(), warm.end(), '\0')) - 1;
    FloorLoop(root / "stick" / "src");
    const bench::Comparison comparison = bench::Compare(
        runs, [&] { return bench::Measure([&] { MakeDropPathList(uriList, "P:\\dst"); }); },
        [&] { return bench::Measure([&] { FloorLoop(root / "stick" / "src"); }); });
    // What the rest of the time buys, step by step: the URIs decoded into host paths, then each path
    // named by its location on its drive; the thumbnails looked up beside the videos are the remainder.
    std::vector<double> decoded;
    std::vector<double> named;
    for (int run = 0; run < runs; ++run) {
        decoded.push_back(bench::Measure([&] { platform::ParseUriList(uriList); }).wallMs);
        named.push_back(bench::Measure([&] {
                            for (const std::string& path : platform::ParseUriList(uriList)) {
                                platform::FromHostPath(path);
                            }
                        }).wallMs);
    }
    std::filesystem::remove_all(root);

    std::vector<double> ours;
    std::vector<double> floor;
    for (size_t i = 0; i < comparison.ours.size(); ++i) {
        ours.push_back(comparison.ours[i].wallMs);
        floor.push_back(comparison.floor[i].wallMs);
    }
    const double total = bench::Median(ours);
    std::printf("entries listed: %zu for %d files dropped; median of %d alternating runs\n", entries,
                kVideos + kTexts, runs);
    bench::PrintComparison("drop list", comparison, false);
    std::printf(
        "of its %.1f ms: %.1f ms decode the URIs, %.1f ms name each file by its location on its drive, "
        "%.1f ms look up the thumbnails and build the list (the floor's own work: %.1f ms)\n",
        total, bench::Median(decoded), bench::Median(named) - bench::Median(decoded),
        total - bench::Median(named), bench::Median(floor));
    std::printf("drop_list_ms=%.1f floor_ms=%.1f ratio=%.2f\n", total, bench::Median(floor),
                comparison.MedianWallRatio());
    return 0;
}
