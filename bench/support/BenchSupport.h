#pragma once

#include "platform/FileOperation.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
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

/// Seconds taken by `work`.
template <class Work> double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace bench
