// Makes the path list of a drop of 3,000 files (2,000 videos with thumbnails beside them, 1,000 texts)
// from their text/uri-list, as the drop target does before it copies, and compares the time with the
// system work the same result needs: one look-up per video for its thumbnail.
//
//   bench_drop_list [RUNS]
//
// Last line: drop_list_ms=X floor_ms=Y ratio=Z
#include "platform/CodePage.h"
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

double Milliseconds(std::chrono::steady_clock::duration duration) {
    return std::chrono::duration<double, std::milli>(duration).count();
}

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
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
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
    double dropList = 1e30;
    double floor = 1e30;
    for (int run = 0; run < runs; ++run) {
        auto start = std::chrono::steady_clock::now();
        const std::string list = MakeDropPathList(uriList, "P:\\dst");
        dropList = std::min(dropList, Milliseconds(std::chrono::steady_clock::now() - start));
        start = std::chrono::steady_clock::now();
        FloorLoop(root / "stick" / "src");
        floor = std::min(floor, Milliseconds(std::chrono::steady_clock::now() - start));
    }
    std::filesystem::remove_all(root);

    std::printf("entries listed: %zu for %d files dropped\n", entries, kVideos + kTexts);
    std::printf("best of %d runs\n", runs);
    std::printf("drop_list_ms=%.1f floor_ms=%.1f ratio=%.2f\n", dropList, floor, dropList / floor);
    return 0;
}
