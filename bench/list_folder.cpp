// Lists folders of 1,000, 10,000 and 100,000 files headless with the browser's own listing and compares
// it with a loop that makes only the system calls a listing cannot avoid: reading the folder and the
// title reads of the videos. The two alternate; the medians of the runs and of the runs' ratios count,
// wall and processor time (the listing reads titles on a second thread, the floor has one). Also
// reports the memory the listing holds per item.
//
//   bench_list_folder [RUNS [FILES...]]
//
// Last line, for the largest folder: cpu_ratio=X wall_ratio=Y
#include "bench/support/BenchSupport.h"
#include "browser/FolderListing.h"
#include "platform/CodePage.h"
#include "platform/shell/Malloc.h"
#include "tests/fakes/Mp4Builder.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <malloc.h>
#include <strings.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 10000;

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A fifth of the files titled videos, each with its thumbnail; the rest folders, pictures, text and
// stray thumbnails.
void MakeFolder(const std::filesystem::path& folder, int files) {
    std::filesystem::create_directories(folder);
    const int titledVideos = files / 5;
    char name[64];
    for (int i = 0; i < titledVideos; ++i) {
        std::snprintf(name, sizeof(name), "M4V%05d", i + 1);
        Write(folder / (std::string(name) + ".MP4"),
              fakes::BuildPspMp4(u"運動会の記録 " + std::u16string(1, u'0' + i % 10)));
        Write(folder / (std::string(name) + ".THM"), std::string(512, 'j'));
    }
    for (int i = 2 * titledVideos; i < files; ++i) {
        static const char* const kKinds[] = {"dir", "photo%05d.JPG", "note%05d.txt", "stray%05d.THM",
                                             "data%05d.bin"};
        const int kind = i % 5;
        std::snprintf(name, sizeof(name), kind == 0 ? "folder%05d" : kKinds[kind], i);
        if (kind == 0) {
            std::filesystem::create_directory(folder / name);
        } else {
            Write(folder / name, std::string(64, 'x'));
        }
    }
}

// Bytes in use on the heap, large blocks (which malloc maps separately) included.
size_t HeapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// Only the system work a listing cannot avoid: reading the folder (no stat: the entry type comes with
// it), and for each video an open, one positioned read of the block that holds its title (these
// videos are small, so the first block holds it all), and a close.
size_t FloorLoop(const std::string& folder) {
    size_t seen = 0;
    char block[8192];
    DIR* dir = opendir(folder.c_str());
    while (const dirent* entry = readdir(dir)) {
        const size_t length = std::strlen(entry->d_name);
        if (length > 4 && strcasecmp(entry->d_name + length - 4, ".mp4") == 0) {
            const int fd = openat(dirfd(dir), entry->d_name, O_RDONLY | O_CLOEXEC);
            seen += pread(fd, block, sizeof block, 0) > 0 ? 1 : 0;
            close(fd);
        }
        ++seen;
    }
    closedir(dir);
    return seen;
}

// The heap bytes a listing of a location holds per listed item, and how many items it listed.
std::pair<size_t, size_t> HeldPerItem(const BrowseContext& context, const std::string& location) {
    const size_t before = HeapInUse();
    std::optional<FolderListing> listing = ListLocation(context, location, {});
    const size_t after = HeapInUse();
    if (!listing) {
        std::fprintf(stderr, "bench_list_folder: %s could not be listed\n", location.c_str());
        std::exit(1);
    }
    const size_t items = listing->rows.size();
    return {(after - before) / std::max<size_t>(items, 1), items};
}

} // namespace

int main(int argc, char** argv) {
    const int runs = bench::Rounds(argc, argv, 11);
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i) {
        sizes.push_back(std::max(5, std::atoi(argv[i])));
    }
    if (sizes.empty()) {
        sizes = {1000, kFiles, 100000};
    }
    const bench::TempBase base;
    setenv("KOLVA_DRIVES", ("P=removable:" + (base.Path() / "stick").string()).c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);
    platform::SetACP(platform::kCodePageUtf8);

    IMalloc* malloc = platform::SHGetMalloc();
    std::unique_ptr<platform::IShellFolder> desktop;
    platform::SHGetDesktopFolder(&desktop);
    SpecialFolderTable table = MakeSpecialFolderTable(malloc);
    const BrowseContext context{malloc, desktop.get(), table.data()};
    // What a process sets up once (the collation, the folder index) is no memory of the items.
    MakeFolder(base.Path() / "stick" / "WARM", 50);
    ListLocation(context, "P:\\WARM", {});

    bench::Comparison last;
    for (const int files : sizes) {
        const std::string name = "F" + std::to_string(files);
        const std::filesystem::path folder = base.Path() / "stick" / name;
        const std::string location = "P:\\" + name;
        MakeFolder(folder, files);
        // One listing of each to warm the page cache and the folder index, and to measure memory held.
        const auto [bytesPerItem, items] = HeldPerItem(context, location);
        FloorLoop(folder.string());
        last = bench::Compare(
            runs,
            [&] {
                // The listing is freed after the clock stops, as a window holds it while it shows it.
                std::unique_ptr<FolderListing> timed;
                const bench::Cost cost = bench::Measure([&] {
                    if (std::optional<FolderListing> listing = ListLocation(context, location, {})) {
                        timed = std::make_unique<FolderListing>(std::move(*listing));
                    }
                });
                if (!timed || timed->rows.size() != items) {
                    std::fprintf(stderr, "bench_list_folder: %s listed differently\n", location.c_str());
                    std::exit(1);
                }
                return cost;
            },
            [&] { return bench::Measure([&] { FloorLoop(folder.string()); }); });
        const std::string label = std::to_string(files) + " files";
        std::printf("%s: %zu items listed (thumbnails beside their videos are not), bytes_per_item=%zu\n",
                    label.c_str(), items, bytesPerItem);
        // The titles are read on a second thread beside the listing: its processor time, both threads'
        // summed, is the work it costs.
        bench::PrintComparison(label.c_str(), last, true);
        std::filesystem::remove_all(folder);
    }
    FreeSpecialFolderTable(malloc, table);
    std::printf("median of %d alternating runs; headline for the largest folder\n", runs);
    std::printf("cpu_ratio=%.2f wall_ratio=%.2f\n", last.MedianCpuRatio(), last.MedianWallRatio());
    return 0;
}
