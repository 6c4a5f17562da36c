/*
 * Starts programs and measures what they cost, boils the costs of many rounds down to medians and
 * ratios, and prepares the files and the trash that benchmarks work on. The two vectors of a
 * Comparison are paired by index, so entry i of both must come from the same round; the printed
 * lines and the ratio methods all rest on that pairing. Programs are spawned with this process's
 * environment, so whatever MakeTrashHome sets has to be set before they start.
 */
#include "bench/support/BenchSupport.h"

#include "platform/PathList.h"
#include "transfer/ShellOperation.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace bench {

TempBase::TempBase() {
    // mkdtemp overwrites the six X's in place, so it needs a writable string, and afterwards the
    // pattern is the folder's real name.
    std::string pattern = (std::filesystem::temp_directory_path() / "kolva-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempBase::~TempBase() {
    // With an error code a failed removal is dropped; an exception leaving a destructor would end
    // the program.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

bool RunProgram(const std::vector<std::string>& arguments) {
    // The pointers borrow the strings in arguments, which must stay unchanged until the spawn
    // returns.
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return false;
    }
    int status = 0;
    // A child killed by a signal has no exit code, so WIFEXITED is asked first and such a run
    // counts as failed.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int Rounds(int argc, char** argv, int fallback) {
    // atoi gives 0 for text that is no number, so "abc", "0" and "-4" all mean one round; the
    // fallback serves only when the argument is absent.
    return argc > 1 ? std::max(1, std::atoi(argv[1])) : fallback;
}

int RunShellOperation(unsigned wFunc, const std::vector<std::string>& locations, const char* target,
                      YesUi& ui) {
    // Kept in a named local because the request is given its buffer, which must last through the
    // call.
    const std::string list = platform::MakePathList(locations);
    FileOperationRequest request;
    request.pathList = list.data();
    request.capacity = list.size();
    request.target = target;
    request.wFunc = wFunc;
    request.flags = platform::FOF_ALLOWUNDO;
    return ::RunShellOperation(request, ui).shellResult;
}

// Takes a copy, so sorting leaves the caller's round order alone. Needs at least one value. For 4,
// 1, 3, 2 the middle index is 2 and the result (2 + 3) / 2 = 2.5.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

double ProcessCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

namespace {

double Ms(const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) / 1e3;
}

} // namespace

std::optional<Cost> MeasureProgram(const std::vector<std::string>& arguments, const char* stdoutPath) {
    std::vector<char*> argv;
    for (const auto& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, stdoutPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child, where getrusage for children would mix in those
    // waited for earlier.
    if (wait4(child, &status, 0, &usage) != child) {
        return std::nullopt;
    }
    Cost cost;
    cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cost.cpuMs = Ms(usage.ru_utime) + Ms(usage.ru_stime);
    cost.maxRssKib = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return cost;
}

namespace {

// Divides round by round: 30 ms over a floor of 20 ms gives 1.5. A floor of 0 yields 0 instead of
// a division by zero, and that 0 still counts in the median.
std::vector<double> Ratios(const Comparison& comparison, double Cost::*field) {
    std::vector<double> ratios;
    for (size_t i = 0; i < std::min(comparison.ours.size(), comparison.floor.size()); ++i) {
        const double floor = comparison.floor[i].*field;
        ratios.push_back(floor > 0 ? comparison.ours[i].*field / floor : 0);
    }
    return ratios;
}

std::vector<double> Values(const std::vector<Cost>& costs, double Cost::*field) {
    std::vector<double> values;
    for (const Cost& cost : costs) {
        values.push_back(cost.*field);
    }
    return values;
}

// The ratio printed is the median of the ratios, not the ratio of the medians: ours 10, 20, 30
// over floor 10, 5, 10 gives 1, 4, 3 and so 3, while the medians give 20 / 10 = 2.
void PrintLine(const char* label, const char* what, const Comparison& comparison, double Cost::*field) {
    const std::vector<double> ours = Values(comparison.ours, field);
    const std::vector<double> floor = Values(comparison.floor, field);
    const std::vector<double> ratios = Ratios(comparison, field);
    // No pairs means a side without rounds, for which neither Median nor the minimum and maximum
    // below are defined.
    if (ratios.empty()) {
        return;
    }
    std::printf("%s %s: ours %.2f ms (%.2f-%.2f), floor %.2f ms (%.2f-%.2f), ratio %.2f (%.2f-%.2f) over %zu "
                "rounds\n",
                label, what, Median(ours), *std::min_element(ours.begin(), ours.end()),
                *std::max_element(ours.begin(), ours.end()), Median(floor),
                *std::min_element(floor.begin(), floor.end()), *std::max_element(floor.begin(), floor.end()),
                Median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                *std::max_element(ratios.begin(), ratios.end()), ratios.size());
}

} // namespace

double Comparison::MedianWallRatio() const {
    const std::vector<double> ratios = Ratios(*this, &Cost::wallMs);
    return ratios.empty() ? 0 : Median(ratios);
}

double Comparison::MedianCpuRatio() const {
    const std::vector<double> ratios = Ratios(*this, &Cost::cpuMs);
    return ratios.empty() ? 0 : Median(ratios);
}

void PrintComparison(const char* label, const Comparison& comparison, bool withCpu) {
    PrintLine(label, "wall", comparison, &Cost::wallMs);
    if (withCpu) {
        PrintLine(label, "cpu", comparison, &Cost::cpuMs);
    }
}

std::vector<std::string> MakeClipFiles(const std::filesystem::path& folder, char side, int count) {
    std::filesystem::create_directories(folder);
    std::vector<std::string> names;
    const std::string bytes(4096, 'v');
    for (int i = 1; i <= count; ++i) {
        // Counting from 10000 keeps the numbers at five digits, so names sort in the order made:
        // side A starts at CLIPA10001.MP4.
        std::string name = std::string("CLIP") + side + std::to_string(10000 + i) + ".MP4";
        std::ofstream(folder / name, std::ios::binary) << bytes;
        names.push_back(std::move(name));
    }
    return names;
}

std::filesystem::path MakeTrashHome(const std::filesystem::path& base, int items) {
    const std::filesystem::path home = base / "home";
    const std::filesystem::path trash = home / ".local/share/Trash";
    // Both variables stay changed after the return, for the rest of the process.
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    std::filesystem::create_directories(trash / "files");
    std::filesystem::create_directories(trash / "info");
    for (int i = 0; i < items; ++i) {
        const std::string name = "OLD" + std::to_string(100000 + i) + ".MP4";
        std::ofstream(trash / "files" / name, std::ios::binary) << "old";
        // A record belongs to its item by name: OLD100000.MP4 in files goes with
        // OLD100000.MP4.trashinfo in info.
        std::ofstream(trash / "info" / (name + ".trashinfo"))
            << "[Trash Info]\nPath=/home/user/Videos/" << name << "\nDeletionDate=2026-01-01T00:00:00\n";
    }
    return trash;
}

void SyncFileSystem(const std::filesystem::path& path) {
    // syncfs finds the file system through an open descriptor; O_DIRECTORY makes anything but a
    // folder fail here.
    const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || syncfs(fd) != 0) {
        std::perror("syncfs");
        std::exit(1);
    }
    close(fd);
}

} // namespace bench
