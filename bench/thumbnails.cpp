// Opens a memory stick folder of 2,000 console videos (titled MP4 files, each with a 160×120 JPEG
// thumbnail beside it) in the file list, headless (offscreen), and times it from the navigation to the
// first painted screen: in the large-icon view, and in the thumbnail view with every picture in sight
// drawn, once with an empty thumbnail cache (cold) and once with the cache that run left (warm). Each
// run is a process of its own, so that its peak memory is its own; the three alternate in order from
// round to round. The floors are the system calls no view can do without: reading the folder, and
// reading the files of the pictures in sight (the thumbnails when cold, the kept pictures when warm).
// The file system's page cache is warm in every run.
//
//   bench_thumbnails [ROUNDS]
//
// Last line: large_ms=X thumbs_cold_ms=Y thumbs_warm_ms=Z cold_ratio=A warm_ratio=B
#include "bench/support/BenchSupport.h"
#include "browser/CFileListCtrl.h"
#include "browser/ThumbnailCache.h"
#include "browser/ThumbnailPictures.h"
#include "browser/ViewModes.h"
#include "platform/CodePage.h"
#include "tests/fakes/Mp4Builder.h"

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kVideos = 2000;
constexpr const char* kFolder = "P:\\MP_ROOT\\100MNV01";
// The list as a window of 1280×800 shows it.
constexpr int kListWidth = 1000;
constexpr int kListHeight = 650;

double CpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double WallMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// A picture with as much detail as a frame of video, so that its JPEG is of a usual size.
std::string ThumbnailJpeg(int seed) {
    QImage image(160, 120, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int noise = (x * 7919 + y * 104729 + seed * 31) % 61;
            image.setPixel(x, y,
                           qRgb((x + seed) % 256, (y * 2 + noise) % 256, (x * y / 40 + seed * 3) % 256));
        }
    }
    const std::string path = (fs::temp_directory_path() / ("kolva-thm-" + std::to_string(getpid()))).string();
    image.save(QString::fromStdString(path), "JPEG", 85);
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

void MakeStick(const fs::path& root) {
    const fs::path folder = root / "MP_ROOT" / "100MNV01";
    fs::create_directories(root / "PSP" / "GAME");
    fs::create_directories(folder);
    std::vector<std::string> pictures;
    for (int seed = 0; seed < 16; ++seed) {
        pictures.push_back(ThumbnailJpeg(seed));
    }
    char name[32];
    for (int i = 0; i < kVideos; ++i) {
        std::snprintf(name, sizeof(name), "M4V%05d", i + 1);
        std::ofstream(folder / (std::string(name) + ".MP4"), std::ios::binary)
            << fakes::BuildPspMp4(u"運動会の記録 " + std::u16string(1, u'0' + i % 10));
        std::ofstream(folder / (std::string(name) + ".THM"), std::ios::binary)
            << pictures[i % pictures.size()];
    }
}

// One run, in a process of its own: prints "wall_ms cpu_ms pictures_in_sight" on success.
int RunView(bool thumbnails, int argc, char** argv) {
    platform::SetACP(platform::kCodePageUtf8);
    QApplication application(argc, argv);
    CFileListCtrl list;
    list.resize(kListWidth, kListHeight);
    list.show();
    QApplication::processEvents();
    const double cpu = CpuMs();
    const double start = WallMs();
    if (list.NavigateTo(kFolder) != 0) {
        std::fprintf(stderr, "bench_thumbnails: %s could not be listed\n", kFolder);
        return 1;
    }
    if (thumbnails) {
        list.SetViewMode(FileView::Thumbnails);
    }
    list.viewport()->repaint();
    int pictures = 0;
    if (thumbnails) {
        auto* shown = list.findChild<ThumbnailPictures*>();
        const double deadline = WallMs() + 60000;
        while (!shown->IsSettled() && WallMs() < deadline) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        list.viewport()->repaint();
        for (const int row : shown->RowsInSight()) {
            pictures += shown->Picture(*list.Model()->Row(row)) != nullptr ? 1 : 0;
        }
        if (!shown->IsSettled() || pictures == 0 ||
            pictures != static_cast<int>(shown->RowsInSight().size())) {
            std::fprintf(stderr, "bench_thumbnails: %d of %zu pictures in sight shown\n", pictures,
                         shown->RowsInSight().size());
            return 1;
        }
    }
    const double wall = WallMs() - start;
    std::printf("%.3f %.3f %d\n", wall, CpuMs() - cpu, pictures);
    return 0;
}

struct Sample {
    double wallMs = 0;
    double cpuMs = 0;
    double peakRssMb = 0;
    int pictures = 0;
};

// Runs this program as one view's run, and reads what it measured; its peak memory from the kernel.
Sample RunChild(const char* mode) {
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (length <= 0) {
        std::perror("readlink");
        std::exit(1);
    }
    self[length] = '\0';
    int out[2];
    if (pipe(out) != 0) {
        std::exit(1);
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* childArgv[] = {self, const_cast<char*>("--view"), const_cast<char*>(mode), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, self, &actions, nullptr, childArgv, environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string text;
    char buffer[256];
    for (ssize_t got = 0; (got = read(out[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    Sample sample;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        std::sscanf(text.c_str(), "%lf %lf %d", &sample.wallMs, &sample.cpuMs, &sample.pictures) != 3) {
        std::fprintf(stderr, "bench_thumbnails: the %s run failed\n", mode);
        std::exit(1);
    }
    sample.peakRssMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
    return sample;
}

// The floor: the folder read, and each file of `files` opened, read whole and closed.
Sample Floor(const std::string& folder, const std::vector<std::string>& files) {
    const double cpu = CpuMs();
    const double start = WallMs();
    size_t seen = 0;
    DIR* dir = opendir(folder.c_str());
    while (readdir(dir) != nullptr) {
        ++seen;
    }
    closedir(dir);
    char block[65536];
    for (const std::string& file : files) {
        const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
        while (read(fd, block, sizeof block) > 0) {
            ++seen;
        }
        close(fd);
    }
    Sample sample;
    sample.wallMs = WallMs() - start;
    sample.cpuMs = CpuMs() - cpu;
    sample.pictures = seen > 0 ? static_cast<int>(files.size()) : 0;
    return sample;
}

struct Series {
    const char* name;
    std::vector<Sample> samples;

    std::vector<double> Of(double Sample::*field) const {
        std::vector<double> values;
        for (const Sample& sample : samples) {
            values.push_back(sample.*field);
        }
        return values;
    }
    void Print() const {
        const auto line = [](std::vector<double> values) {
            const auto [low, high] = std::minmax_element(values.begin(), values.end());
            char text[96];
            std::snprintf(text, sizeof(text), "%9.1f (%.1f-%.1f)", bench::Median(values), *low, *high);
            return std::string(text);
        };
        std::printf("%-12s wall_ms %-26s cpu_ms %-26s peak_rss_mb %s\n", name,
                    line(Of(&Sample::wallMs)).c_str(), line(Of(&Sample::cpuMs)).c_str(),
                    samples.front().peakRssMb > 0 ? line(Of(&Sample::peakRssMb)).c_str() : "-");
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--view") == 0) {
        return RunView(std::strcmp(argv[2], "large") != 0, argc, argv);
    }
    const int rounds = bench::Rounds(argc, argv, 5);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    bench::TempBase base;
    const fs::path stick = base.Path() / "stick";
    const fs::path cacheHome = base.Path() / "cache";
    {
        int noArgc = 1;
        QGuiApplication images(noArgc, argv);
        MakeStick(stick);
    }
    setenv("KOLVA_DRIVES", ("P=removable:" + stick.string()).c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);
    setenv("XDG_CACHE_HOME", cacheHome.string().c_str(), 1);
    const fs::path folder = stick / "MP_ROOT" / "100MNV01";

    Series large{"large icons", {}};
    Series cold{"thumbs cold", {}};
    Series warm{"thumbs warm", {}};
    Series floorCold{"floor cold", {}};
    Series floorWarm{"floor warm", {}};
    for (int round = 0; round < rounds; ++round) {
        const auto thumbnails = [&] {
            fs::remove_all(cacheHome);
            cold.samples.push_back(RunChild("cold"));
            warm.samples.push_back(RunChild("warm"));
        };
        bench::Alternate(
            round, [&] { large.samples.push_back(RunChild("large")); }, thumbnails);
        // The files of the pictures that run showed: the first ones of the folder, in its order.
        std::vector<std::string> thumbs;
        std::vector<std::string> kept;
        char name[32];
        for (int i = 0; i < cold.samples.back().pictures; ++i) {
            std::snprintf(name, sizeof(name), "M4V%05d.THM", i + 1);
            thumbs.push_back((folder / name).string());
            kept.push_back(ThumbnailPath((cacheHome / "thumbnails").string(), ThumbnailSize::Normal,
                                         ThumbnailUri(thumbs.back())));
        }
        bench::Alternate(
            round, [&] { floorCold.samples.push_back(Floor(folder.string(), thumbs)); },
            [&] { floorWarm.samples.push_back(Floor(folder.string(), kept)); });
    }

    std::printf(
        "%d videos with thumbnails, %d pictures in sight, list %dx%d offscreen; median (min-max) of %d "
        "rounds\n",
        kVideos, cold.samples.front().pictures, kListWidth, kListHeight, rounds);
    for (const Series* series : {&large, &cold, &warm, &floorCold, &floorWarm}) {
        series->Print();
    }
    const double largeMs = bench::Median(large.Of(&Sample::wallMs));
    const double coldMs = bench::Median(cold.Of(&Sample::wallMs));
    const double warmMs = bench::Median(warm.Of(&Sample::wallMs));
    std::printf("large_ms=%.1f thumbs_cold_ms=%.1f thumbs_warm_ms=%.1f cold_ratio=%.2f warm_ratio=%.2f\n",
                largeMs, coldMs, warmMs, coldMs / largeMs, warmMs / largeMs);
    return 0;
}
