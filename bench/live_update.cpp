// What the window does when another program adds 20 videos to a folder of 10,000 files on show: the
// folder listed again with the texts of the videos that did not change taken over (the list model's
// own update is left out). Compared with a floor that makes only the system calls the same result
// needs: reading the folder and reading the 20 new videos' titles. A listing that reads every title
// again is shown beside them.
//
//   bench_live_update [ROUNDS]
//
// Last line: update_ms=X floor_ms=Y ratio=Z relist_ms=W title_reads=N
#include "browser/ListedVideos.h"
#include "browser/LiveRows.h"
#include "platform/CodePage.h"
#include "platform/shell/Malloc.h"
#include "support/BenchSupport.h"
#include "tests/fakes/Mp4Builder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kFiles = 10000;
constexpr int kAdded = 20;

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string VideoName(int number) {
    char name[16];
    std::snprintf(name, sizeof name, "M4V%05d", number);
    return name;
}

// A fifth of the files titled videos with their thumbnails, the rest other files.
void MakeFolder(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const int videos = kFiles / 5;
    for (int i = 1; i <= videos; ++i) {
        Write(folder / (VideoName(i) + ".MP4"),
              fakes::BuildPspMp4(u"運動会の記録 " + std::u16string(1, u'0' + i % 10)));
        Write(folder / (VideoName(i) + ".THM"), std::string(512, 'j'));
    }
    for (int i = 2 * videos; i < kFiles; ++i) {
        Write(folder / ("photo" + std::to_string(i) + ".JPG"), std::string(64, 'x'));
    }
}

// Reading the folder, and for each new video an open, one read of the block that holds its title, a
// close.
size_t Floor(const std::string& folder, const std::vector<std::string>& added) {
    size_t seen = 0;
    DIR* dir = opendir(folder.c_str());
    while (readdir(dir) != nullptr) {
        ++seen;
    }
    char block[8192];
    for (const std::string& name : added) {
        const int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_CLOEXEC);
        seen += pread(fd, block, sizeof block, 0) > 0 ? 1 : 0;
        close(fd);
    }
    closedir(dir);
    return seen;
}

// The window's update without its model: the texts of unchanged videos taken over, the folder listed.
size_t Update(const BrowseContext& context, const std::string& location, const std::vector<ListRow>& shown,
              const FolderChangeSet& changes) {
    const KnownVideoTexts known = ReusableVideoTexts(shown, changes);
    std::optional<FolderListing> fresh = ListLocation(context, location, location, &known);
    KeepOwnPassingStates(fresh->rows, shown, {}, context.malloc);
    return fresh->rows.size();
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = bench::Rounds(argc, argv, 9);
    bench::TempBase base;
    const std::filesystem::path folder = base.Path() / "stick" / "VIDEO";
    MakeFolder(folder);
    setenv("KOLVA_DRIVES", ("P=removable:" + (base.Path() / "stick").string()).c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);
    platform::SetACP(platform::kCodePageUtf8);

    IMalloc* malloc = platform::SHGetMalloc();
    std::unique_ptr<platform::IShellFolder> desktop;
    platform::SHGetDesktopFolder(&desktop);
    SpecialFolderTable table = MakeSpecialFolderTable(malloc);
    const BrowseContext context{malloc, desktop.get(), table.data()};
    const std::string location = "P:\\VIDEO";

    // The folder as the window shows it, then 20 videos come with their thumbnails.
    std::optional<FolderListing> shown = ListLocation(context, location, {});
    FolderChangeSet changes;
    std::vector<std::string> added;
    for (int i = 1; i <= kAdded; ++i) {
        const std::string name = VideoName(kFiles + i);
        Write(folder / (name + ".MP4"), fakes::BuildPspMp4(u"花火"));
        Write(folder / (name + ".THM"), std::string(512, 'j'));
        changes.names.insert(name + ".MP4");
        changes.names.insert(name + ".THM");
        added.push_back(name + ".MP4");
    }
    Floor(folder.string(), added);

    bench::Comparison comparison;
    std::vector<double> relist;
    uint64_t titleReads = 0;
    size_t rows = 0;
    for (int round = 0; round < rounds; ++round) {
        bench::Alternate(
            round,
            [&] {
                const uint64_t before = ListedTitleReads();
                comparison.ours.push_back(
                    bench::Measure([&] { rows = Update(context, location, shown->rows, changes); }));
                titleReads = ListedTitleReads() - before;
            },
            [&] { comparison.floor.push_back(bench::Measure([&] { Floor(folder.string(), added); })); });
        relist.push_back(1e3 * bench::Seconds([&] { ListLocation(context, location, location); }));
    }
    shown.reset();
    FreeSpecialFolderTable(malloc, table);

    std::vector<double> update;
    std::vector<double> floor;
    for (size_t i = 0; i < comparison.ours.size(); ++i) {
        update.push_back(comparison.ours[i].wallMs);
        floor.push_back(comparison.floor[i].wallMs);
    }
    std::printf("rows after the update: %zu; median of %d alternating rounds\n", rows, rounds);
    // So few titles are read on the calling thread: the update runs on one thread, as the floor does.
    bench::PrintComparison("update", comparison, false);
    std::printf("relist: %.1f ms (%.1f-%.1f)\n", bench::Median(relist),
                *std::min_element(relist.begin(), relist.end()),
                *std::max_element(relist.begin(), relist.end()));
    std::printf("update_ms=%.1f floor_ms=%.1f ratio=%.2f relist_ms=%.1f title_reads=%llu\n",
                bench::Median(update), bench::Median(floor), comparison.MedianWallRatio(),
                bench::Median(relist), static_cast<unsigned long long>(titleReads));
    return 0;
}
