// Gives 1,000 and then 2,000 selected PSP videos and their thumbnails their titles as a drag does, and
// puts the names back (TitleRenames: title reading, the journal, the renames and the rewritten path
// list), against a floor of the same renames made directly with renameat2 on the host paths, there and
// back. The two take turns, the order alternating with the round, and each reports its median.
//
//   bench_title_renames [ROUNDS]
//
// Last line, for 2,000 videos: renames_ms=X floor_ms=Y ratio=Z
#include "bench/support/BenchSupport.h"
#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "tests/fakes/Mp4Builder.h"
#include "transfer/TitleRenames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Name(const char* format, int number) {
    char name[32];
    std::snprintf(name, sizeof name, format, number);
    return name;
}

std::u16string TitleOf(int number) {
    const std::string ascii = Name("Clip %05d", number);
    return std::u16string(ascii.begin(), ascii.end());
}

void Write(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

// One stick with its videos, the path list a drag of all of them hands over, and the host paths of
// each rename.
struct Stick {
    std::string pathList;
    std::vector<std::pair<std::string, std::string>> renames; ///< own host path, title host path
};

Stick MakeStick(const fs::path& root, char letter, int videos) {
    const fs::path folder = root / "MP_ROOT" / "100MNV01";
    fs::create_directories(folder);
    fs::create_directories(root / "PSP" / "GAME");
    const std::string location = std::string(1, letter) + ":\\MP_ROOT\\100MNV01\\";
    Stick stick;
    std::vector<std::string> paths;
    for (int i = 1; i <= videos; ++i) {
        Write(folder / Name("M4V%05d.MP4", i), fakes::BuildPspMp4(TitleOf(i)));
        Write(folder / Name("M4V%05d.THM", i), "thumbnail");
        paths.push_back(location + Name("M4V%05d.MP4", i));
        stick.renames.emplace_back((folder / Name("M4V%05d.MP4", i)).string(),
                                   (folder / Name("Clip %05d.MP4", i)).string());
        stick.renames.emplace_back((folder / Name("M4V%05d.THM", i)).string(),
                                   (folder / Name("Clip %05d.THM", i)).string());
    }
    // The thumbnails follow the videos, the last found first, as the selection's list has them.
    for (int i = videos; i >= 1; --i) {
        paths.push_back(location + Name("M4V%05d.THM", i));
    }
    stick.pathList = platform::MakePathList(paths);
    // The room the drag source gives: every entry may grow to a whole path.
    stick.pathList.resize(stick.pathList.size() + paths.size() * 260, '\0');
    return stick;
}

// The drag's renames, there and back; false when not every file took its title and came back.
bool TitlesThereAndBack(const Stick& stick) {
    std::string list = stick.pathList;
    TitleRenames renames = TitleRenames::Make(list.data(), list.size());
    const bool all = renames.Entries().size() == stick.renames.size();
    renames.Restore();
    return all;
}

// The floor: the same renames on the host paths, made directly.
bool FloorThereAndBack(const Stick& stick) {
    bool all = true;
    for (const auto& [own, title] : stick.renames) {
        all &= renameat2(AT_FDCWD, own.c_str(), AT_FDCWD, title.c_str(), RENAME_NOREPLACE) == 0;
    }
    for (const auto& [own, title] : stick.renames) {
        all &= renameat2(AT_FDCWD, title.c_str(), AT_FDCWD, own.c_str(), RENAME_NOREPLACE) == 0;
    }
    return all;
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::Rounds(argc, argv, 9);
    const bench::TempBase base;
    const std::vector<std::pair<char, int>> sizes = {{'P', 1000}, {'Q', 2000}};
    std::string drives;
    std::vector<Stick> sticks;
    for (const auto& [letter, videos] : sizes) {
        const fs::path root = base.Path() / ("stick" + std::to_string(videos));
        sticks.push_back(MakeStick(root, letter, videos));
        drives += std::string(1, letter) + "=removable:" + root.string() + ";";
    }
    setenv("KOLVA_DRIVES", drives.c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);
    setenv("XDG_STATE_HOME", (base.Path() / "state").c_str(), 1);
    platform::SetACP(platform::kCodePageUtf8);

    double renamesMs = 0;
    double floorMs = 0;
    for (size_t s = 0; s < sticks.size(); ++s) {
        const Stick& stick = sticks[s];
        // A first pass of each warms the caches of the folder and of the path mapping.
        if (!TitlesThereAndBack(stick) || !FloorThereAndBack(stick)) {
            std::fprintf(stderr, "not every file took its title and came back\n");
            return 1;
        }
        bool all = true;
        const bench::Comparison comparison = bench::Compare(
            rounds, [&] { return bench::Measure([&] { all &= TitlesThereAndBack(stick); }); },
            [&] { return bench::Measure([&] { all &= FloorThereAndBack(stick); }); });
        std::vector<double> ours;
        std::vector<double> floor;
        for (size_t i = 0; i < comparison.ours.size(); ++i) {
            ours.push_back(comparison.ours[i].wallMs);
            floor.push_back(comparison.floor[i].wallMs);
        }
        if (!all) {
            std::fprintf(stderr, "not every file took its title and came back\n");
            return 1;
        }
        renamesMs = bench::Median(ours);
        floorMs = bench::Median(floor);
        std::printf("videos=%d renames=%zu each way, median of %d alternating rounds\n", sizes[s].second,
                    stick.renames.size(), rounds);
        const std::string label = std::to_string(sizes[s].second) + " videos";
        bench::PrintComparison(label.c_str(), comparison, true);
        std::printf("renames_ms=%.1f floor_ms=%.1f ratio=%.2f\n", renamesMs, floorMs,
                    comparison.MedianWallRatio());
    }
    return 0;
}
