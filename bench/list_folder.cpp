// Lists a folder of 10,000 files headless with the browser's own listing and compares the time with
// a loop that makes only the system calls a listing cannot avoid: reading the folder and the title
// reads of the videos. Also reports the memory the listing holds per item, at 10,000 and 20,000 items.
//
//   bench_list_folder [RUNS]
//
// Last line: navigate_ms=X floor_ms=Y ratio=Z bytes_per_item=N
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
#include <time.h>
#include <unistd.h>

namespace {

constexpr int kFiles = 10000;
constexpr int kLargeFiles = 20000;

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

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Processor time of the whole process, every thread and the kernel's work for it included.
double ProcessCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kolva-bench-" + std::to_string(getpid()));
    const std::filesystem::path folder = root / "stick" / "VIDEO";
    MakeFolder(folder, kFiles);
    MakeFolder(root / "stick" / "LARGE", kLargeFiles);
    setenv("KOLVA_DRIVES", ("P=removable:" + (root / "stick").string()).c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);
    platform::SetACP(platform::kCodePageUtf8);

    IMalloc* malloc = platform::SHGetMalloc();
    std::unique_ptr<platform::IShellFolder> desktop;
    platform::SHGetDesktopFolder(&desktop);
    SpecialFolderTable table = MakeSpecialFolderTable(malloc);
    const BrowseContext context{malloc, desktop.get(), table.data()};

    // What a process sets up once (the collation, the folder index) is no memory of the items.
    ListLocation(context, "P:\\", {});
    // One listing of each to warm the page cache and the folder index, and to measure memory held.
    const auto [bytesPerItem, items] = HeldPerItem(context, "P:\\VIDEO");
    const auto [largeBytesPerItem, largeItems] = HeldPerItem(context, "P:\\LARGE");
    FloorLoop(folder.string());

    double navigate = 1e30;
    double floor = 1e30;
    double navigateCpu = 1e30;
    double floorCpu = 1e30;
    for (int run = 0; run < runs; ++run) {
        double cpu = ProcessCpuMilliseconds();
        auto start = std::chrono::steady_clock::now();
        std::optional<FolderListing> timed = ListLocation(context, "P:\\VIDEO", {});
        navigate = std::min(navigate, Milliseconds(std::chrono::steady_clock::now() - start));
        navigateCpu = std::min(navigateCpu, ProcessCpuMilliseconds() - cpu);
        timed.reset();
        cpu = ProcessCpuMilliseconds();
        start = std::chrono::steady_clock::now();
        FloorLoop(folder.string());
        floor = std::min(floor, Milliseconds(std::chrono::steady_clock::now() - start));
        floorCpu = std::min(floorCpu, ProcessCpuMilliseconds() - cpu);
    }
    FreeSpecialFolderTable(malloc, table);
    std::filesystem::remove_all(root);

    std::printf("items listed: %zu of %d files, %zu of %d (thumbnails beside their videos are not listed)\n",
                items, kFiles, largeItems, kLargeFiles);
    std::printf("bytes_per_item=%zu at %zu items, %zu at %zu items\n", bytesPerItem, items, largeBytesPerItem,
                largeItems);
    std::printf("best of %d runs\n", runs);
    // The titles are read on a second thread beside the listing: its processor time, both threads'
    // summed, is the work it costs.
    std::printf("cpu_ms=%.1f floor_cpu_ms=%.1f cpu_ratio=%.2f\n", navigateCpu, floorCpu,
                navigateCpu / floorCpu);
    std::printf("navigate_ms=%.1f floor_ms=%.1f ratio=%.2f bytes_per_item=%zu\n", navigate, floor,
                navigate / floor, bytesPerItem);
    return 0;
}
