// `kolva-cli ls` as a whole process against its floor (bench_ls_floor: readdir, and an open, a read
// of the first block and a close per video, the same number of lines written), on PSP-like folders
// of 1,000, 10,000 and 100,000 items: a fifth titled videos as the console writes them, a fifth their
// thumbnails, the rest small files. Each round runs the two alternately as child processes; wall time
// runs from the fork to wait4, processor time and peak memory come from wait4's resource usage. The
// medians of the rounds and of the rounds' ratios count, with their spread.
//
//   bench_ls_process [ROUNDS [ITEMS...]]
//   bench_ls_process --make FOLDER ITEMS    (only makes such a folder, to profile with)
//
// Last line, for the largest folder: ls_ms=X floor_ms=Y ratio=Z cpu_ratio=W
#include "bench/support/BenchSupport.h"
#include "tests/fakes/Mp4Builder.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string_view>

namespace {

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// `items` items: a fifth titled videos with their thumbnails, the rest pictures, texts and data.
void MakeFolder(const std::filesystem::path& folder, int items) {
    std::filesystem::create_directories(folder);
    const int videos = items / 5;
    char name[64];
    for (int i = 0; i < videos; ++i) {
        std::snprintf(name, sizeof name, "M4V%05d", i + 1);
        Write(folder / (std::string(name) + ".MP4"),
              fakes::BuildPspMp4(u"運動会の記録 " + std::u16string(1, static_cast<char16_t>(u'0' + i % 10))));
        Write(folder / (std::string(name) + ".THM"), std::string(512, 'j'));
    }
    static const char* const kKinds[] = {"photo%06d.JPG", "note %06d.txt", "Data%06d.bin"};
    for (int i = 2 * videos; i < items; ++i) {
        std::snprintf(name, sizeof name, kKinds[i % 3], i);
        Write(folder / name, std::string(64, 'x'));
    }
}

long Lines(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n');
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--make") {
        MakeFolder(argv[2], std::max(5, std::atoi(argv[3])));
        return 0;
    }
    const int rounds = bench::Rounds(argc, argv, 11);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.push_back(std::max(5, std::atoi(argv[i])));
    }
    if (sizes.empty()) {
        sizes = {1000, 10000, 100000};
    }
    const bench::TempBase base;
    setenv("KOLVA_DRIVES", ("P=removable:" + (base.Path() / "stick").string()).c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);
    const std::string out = (base.Path() / "out.txt").string();

    bench::Comparison last;
    for (const int items : sizes) {
        const std::filesystem::path folder = base.Path() / "stick" / ("F" + std::to_string(items));
        MakeFolder(folder, items);
        const std::vector<std::string> ls = {KOLVA_CLI, "ls", folder.string()};
        const std::vector<std::string> floor = {LS_FLOOR, folder.string()};
        // Once each, to warm the page cache, and to see that both write the same number of lines.
        const auto ours = bench::MeasureProgram(ls, out.c_str());
        const long ourLines = Lines(out);
        const auto floors = bench::MeasureProgram(floor, out.c_str());
        const long floorLines = Lines(out);
        if (!ours || !floors || ourLines != floorLines) {
            std::fprintf(stderr, "bench_ls_process: %d items: ls %s, floor %s, lines %ld against %ld\n",
                         items, ours ? "ran" : "failed", floors ? "ran" : "failed", ourLines, floorLines);
            return 1;
        }
        const auto run = [](const std::vector<std::string>& arguments) {
            const auto cost = bench::MeasureProgram(arguments);
            if (!cost) {
                std::fprintf(stderr, "bench_ls_process: %s failed\n", arguments[0].c_str());
                std::exit(1);
            }
            return *cost;
        };
        last = bench::Compare(
            rounds, [&] { return run(ls); }, [&] { return run(floor); });
        const std::string label = std::to_string(items) + " items";
        bench::PrintComparison(label.c_str(), last, true);
        std::vector<double> rss;
        std::vector<double> floorRss;
        for (size_t i = 0; i < last.ours.size(); ++i) {
            rss.push_back(static_cast<double>(last.ours[i].maxRssKib));
            floorRss.push_back(static_cast<double>(last.floor[i].maxRssKib));
        }
        std::printf("%s peak RSS: ls %.0f KiB, floor %.0f KiB, %.0f B per item above the floor\n",
                    label.c_str(), bench::Median(rss), bench::Median(floorRss),
                    (bench::Median(rss) - bench::Median(floorRss)) * 1024 / items);
        std::filesystem::remove_all(folder);
    }
    double lsMs = 0;
    double floorMs = 0;
    {
        std::vector<double> a;
        std::vector<double> b;
        for (size_t i = 0; i < last.ours.size(); ++i) {
            a.push_back(last.ours[i].wallMs);
            b.push_back(last.floor[i].wallMs);
        }
        lsMs = bench::Median(a);
        floorMs = bench::Median(b);
    }
    std::printf("ls_ms=%.1f floor_ms=%.1f ratio=%.2f cpu_ratio=%.2f\n", lsMs, floorMs, last.MedianWallRatio(),
                last.MedianCpuRatio());
    return 0;
}
