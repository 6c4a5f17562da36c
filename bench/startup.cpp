// Times KOLVA's start: from the moment the process is started to the first paint of its window
// listing a memory stick folder of 2,000 titled videos with their thumbnails (offscreen platform),
// against the floor of a minimal Qt program that shows and paints an empty dialog. The programs run
// alternately; the medians of the runs and of the rounds' ratios count, with their spread, processor
// time beside wall time. A second floor, the same
// dialog with one line of Japanese text, shows what the fonts cost any window that shows text.
//
//   bench_startup [RUNS [PLATFORM]]
//
// PLATFORM is the Qt platform the programs start on, offscreen unless named. With xcb they open on the
// display in DISPLAY, and the window manager and the icon theme take their part; a session without a
// bus is best run under dbus-run-session, or Qt tries to start one each time.
//
// Last line: startup_ms=X qt_floor_ms=Y ratio=Z
#include "bench/support/BenchSupport.h"
#include "tests/fakes/Mp4Builder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kTitledVideos = 2000;

void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The stick's root is the folder the window opens first: the PSP's marker folders and the videos.
void MakeStick(const std::filesystem::path& root) {
    std::filesystem::create_directories(root / "PSP" / "GAME");
    std::filesystem::create_directories(root / "MP_ROOT" / "100MNV01");
    char name[32];
    for (int i = 0; i < kTitledVideos; ++i) {
        std::snprintf(name, sizeof(name), "M4V%05d", i + 1);
        Write(root / (std::string(name) + ".MP4"),
              fakes::BuildPspMp4(u"運動会の記録 " + std::u16string(1, u'0' + i % 10)));
        Write(root / (std::string(name) + ".THM"), std::string(512, 'j'));
    }
}

long long NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

struct Start {
    double ms = 0;
    double cpuMs = 0; ///< user and system time of the process, steadier than ms on a busy machine
    int rows = 0;
};

// Starts a helper and reads the moment of its first paint from its output.
std::optional<Start> TimeStart(const std::string& program) {
    int out[2];
    if (pipe(out) != 0) {
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const long long started = NowNs();
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return std::nullopt;
    }
    std::string line;
    char buffer[256];
    ssize_t count = 0;
    while ((count = read(out[0], buffer, sizeof(buffer))) > 0 || (count < 0 && errno == EINTR)) {
        line.append(buffer, static_cast<size_t>(std::max<ssize_t>(count, 0)));
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    long long painted = 0;
    Start start;
    if (std::sscanf(line.c_str(), "painted_ns=%lld rows=%d", &painted, &start.rows) != 2) {
        return std::nullopt;
    }
    start.ms = static_cast<double>(painted - started) / 1e6;
    start.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                  (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return start;
}

std::string HelperBeside(const char* name) {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / name).string();
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const char* platform = argc > 2 ? argv[2] : "offscreen";
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("kolva-bench-startup-" + std::to_string(getpid()));
    MakeStick(root / "stick");
    setenv("KOLVA_DRIVES", ("P=removable:" + (root / "stick").string()).c_str(), 1);
    setenv("KOLVA_DRIVES_ONLY", "1", 1);
    setenv("QT_QPA_PLATFORM", platform, 1);
    std::filesystem::create_directories(root / "runtime");
    std::filesystem::permissions(root / "runtime", std::filesystem::perms::owner_all);
    setenv("XDG_RUNTIME_DIR", (root / "runtime").c_str(), 1);

    const std::string window = HelperBeside("bench_startup_window");
    const std::string floor = HelperBeside("bench_startup_floor");
    const std::string textFloor = HelperBeside("bench_startup_text_floor");
    // One start of each first, so that both find the libraries, fonts and files in the page cache.
    const std::optional<Start> warm = TimeStart(window);
    if (!warm || !TimeStart(floor) || !TimeStart(textFloor) || warm->rows < kTitledVideos) {
        std::fprintf(stderr, "bench_startup: the window did not list the stick (%d rows)\n",
                     warm ? warm->rows : 0);
        std::filesystem::remove_all(root);
        return 1;
    }
    // A start that could not be timed ends the benchmark: a round without it would pair the wrong runs.
    const auto cost = [&](const std::string& program) {
        const std::optional<Start> start = TimeStart(program);
        if (!start) {
            std::fprintf(stderr, "bench_startup: %s was not timed\n", program.c_str());
            std::filesystem::remove_all(root);
            std::exit(1);
        }
        return bench::Cost{start->ms, start->cpuMs, 0};
    };
    std::vector<double> textFloorMs;
    const bench::Comparison comparison = bench::Compare(
        runs,
        [&] {
            // The text floor runs beside the window, in its turn, so that the rounds stay alternate pairs.
            textFloorMs.push_back(cost(textFloor).wallMs);
            return cost(window);
        },
        [&] { return cost(floor); });
    std::filesystem::remove_all(root);

    std::vector<double> windowMs;
    std::vector<double> floorMs;
    for (size_t i = 0; i < comparison.ours.size(); ++i) {
        windowMs.push_back(comparison.ours[i].wallMs);
        floorMs.push_back(comparison.floor[i].wallMs);
    }
    std::printf("rows listed at the first paint: %d (%d videos, their thumbnails hidden)\n", warm->rows,
                kTitledVideos);
    std::printf("median of %d runs each, alternating, on the %s platform\n", runs, platform);
    // Both are processes of several threads, Qt's own among them: processor time beside wall time.
    bench::PrintComparison("startup", comparison, true);
    std::printf("with one line of text: qt_text_floor_ms=%.1f, startup %.2f times that\n",
                bench::Median(textFloorMs), bench::Median(windowMs) / bench::Median(textFloorMs));
    std::printf("startup_ms=%.1f qt_floor_ms=%.1f ratio=%.2f\n", bench::Median(windowMs),
                bench::Median(floorMs), comparison.MedianWallRatio());
    return 0;
}
