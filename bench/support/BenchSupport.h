#pragma once

#include "platform/FileOperation.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// What the file operation benchmarks share: a temporary base folder, a program run without a shell,
// and dialogs that say yes to everything and count what they were shown.
namespace bench {

/// A fresh folder under the temporary folder, removed at the end.
class TempBase {
public:
    TempBase();
    ~TempBase();
    TempBase(const TempBase&) = delete;
    TempBase& operator=(const TempBase&) = delete;
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

/// Runs a program found in PATH with the given arguments; true when it exits with 0.
bool RunProgram(const std::vector<std::string>& arguments);

/// Yes to every question, Skip on every error (counted), progress ignored.
class YesUi final : public platform::IFileOperationUi {
public:
    bool Ask(platform::Question, std::string_view) override { return true; }
    platform::ErrorAnswer ReportError(std::string_view message, bool) override {
        std::fprintf(stderr, "error: %.*s\n", static_cast<int>(message.size()), message.data());
        ++errors;
        return platform::ErrorAnswer::Skip;
    }
    void BeginProgress(unsigned, uint64_t) override {}
    void UpdateProgress(std::string_view, uint64_t) override {}
    void EndProgress() override {}
    bool CancelRequested() override { return false; }
    int errors = 0;
};

/// The rounds asked for on the command line (the first argument), else `fallback`.
int Rounds(int argc, char** argv, int fallback = 3);

/// The median of the rounds (of an even count, the mean of the two middle ones).
double Median(std::vector<double> values);

/// The window's file operation (the shell's, then the PSP renaming after a copy) on the locations with
/// the flags of a drop and of the Delete key (0x4048); the shell's result.
int RunShellOperation(unsigned wFunc, const std::vector<std::string>& locations, const char* target,
                      YesUi& ui);

/// Runs the two in an order that alternates with the round, so neither always inherits the other's
/// write-back.
template <class First, class Second> void Alternate(int round, First first, Second second) {
    if (round % 2 == 0) {
        first();
        second();
    } else {
        second();
        first();
    }
}

/// What one run cost: wall time, processor time (user and system, every thread of the process, or of
/// the child for a program run) and, for a program run, its peak resident memory.
struct Cost {
    double wallMs = 0;
    double cpuMs = 0;
    long maxRssKib = 0;
};

/// Processor time of this whole process so far, in milliseconds: every thread, the kernel's work for
/// it included.
double ProcessCpuMs();

/// The cost of `work` run in this process.
template <class Work> Cost Measure(Work work) {
    const double cpu = ProcessCpuMs();
    const auto start = std::chrono::steady_clock::now();
    work();
    Cost cost;
    cost.wallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cost.cpuMs = ProcessCpuMs() - cpu;
    return cost;
}

/// Runs a program (a path, or a name found in PATH) with its standard output to `stdoutPath`, and
/// takes its cost from wait4: wall time from before the fork to its end, its processor time and peak
/// memory from its resource usage. nullopt when it cannot be started or does not exit with 0.
std::optional<Cost> MeasureProgram(const std::vector<std::string>& arguments,
                                   const char* stdoutPath = "/dev/null");

/// Two things measured in alternating rounds: ours and the floor it is compared with.
struct Comparison {
    std::vector<Cost> ours;
    std::vector<Cost> floor;

    /// The median of the rounds' ratios, ours over the floor, of wall or processor time.
    double MedianWallRatio() const;
    double MedianCpuRatio() const;
};

/// Runs `ours` and `floor` (each returns a Cost) `rounds` times, their order alternating with the
/// round (Alternate), and keeps every round's costs.
template <class Ours, class Floor> Comparison Compare(int rounds, Ours ours, Floor floor) {
    Comparison comparison;
    for (int round = 0; round < rounds; ++round) {
        Alternate(
            round, [&] { comparison.ours.push_back(ours()); }, [&] { comparison.floor.push_back(floor()); });
    }
    return comparison;
}

/// Prints the comparison's medians with the spread (min–max) of the rounds, and the median and spread
/// of the rounds' ratios: wall time, and processor time beside it when `withCpu` (where ours uses more
/// threads than the floor, or runs as a process). Lines begin with `label`.
void PrintComparison(const char* label, const Comparison& comparison, bool withCpu);

/// Seconds taken by `work`.
template <class Work> double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// For the trash benchmarks.

/// `count` files of 4 KiB named CLIP<side><number>.MP4 in `folder`; their names. The same side makes
/// the same names each time, so that a trash filled round by round has them taken already.
std::vector<std::string> MakeClipFiles(const std::filesystem::path& folder, char side, int count);
/// A home of the benchmark's own under `base`, made this process's HOME and XDG_DATA_HOME (and so the
/// programs' it starts), whose trash already holds `items` items trashed before, each with its record,
/// as a user's does. Its trash folder.
std::filesystem::path MakeTrashHome(const std::filesystem::path& base, int items);
/// Writes back everything of the file system holding `path`, so that a timed run does not inherit the
/// write-back of what was made before it; ends the program when it cannot.
void SyncFileSystem(const std::filesystem::path& path);

} // namespace bench
