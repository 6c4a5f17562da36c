#pragma once

// The file operation's dialogs on a terminal: questions answered y/N on standard input, errors
// skipped and kept for the report, a progress bar on standard error for work longer than a second.

#include "transfer/UnattendedUi.h"

#include <chrono>
#include <csignal>
#include <iterator>

namespace cli {

/// The signals that stop a copy or delete as Ctrl+C does.
inline constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

class TerminalFileOperationUi final : public UnattendedFileOperationUi {
public:
    /// `yesToAll` answers every question yes without asking. Otherwise questions are asked when
    /// standard input is a terminal and answered no when it is not. Ctrl+C cancels the operation
    /// (a second one ends the program).
    explicit TerminalFileOperationUi(bool yesToAll);
    ~TerminalFileOperationUi() override;
    TerminalFileOperationUi(const TerminalFileOperationUi&) = delete;
    TerminalFileOperationUi& operator=(const TerminalFileOperationUi&) = delete;

    bool Ask(platform::Question kind, std::string_view text) override;
    platform::ErrorAnswer ReportError(std::string_view message, bool canRetry) override;
    void BeginProgress(unsigned wFunc, uint64_t totalBytes) override;
    void UpdateProgress(std::string_view name, uint64_t doneBytes) override;
    void EndProgress() override;
    bool CancelRequested() override;

    /// The signal (SIGINT, SIGTERM or SIGHUP) that stopped the work; 0 when none did.
    static int StopSignal();

private:
    void ClearProgress();

    bool m_yesToAll;
    bool m_askable;
    bool m_drawProgress;
    uint64_t m_totalBytes = 0;
    std::chrono::steady_clock::time_point m_begun;
    std::chrono::steady_clock::time_point m_lastDrawn;
    bool m_progressShown = false;
    struct sigaction m_previousActions[std::size(kStopSignals)]{};
};

} // namespace cli
