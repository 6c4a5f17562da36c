/*
 * Answers a running file operation from a terminal: questions go to standard error and are read
 * from standard input, and progress is redrawn on one line of standard error. The constructor
 * installs the stop handler and the destructor puts the earlier signal actions back, so the object
 * has to live as long as the work. The handler and the methods share one flag, which the operation
 * polls through CancelRequested. Questions and the end of progress first wipe the drawn bar, so
 * that text starts on a clean line.
 */
#include "cli/TerminalUi.h"

#include "cli/ProgressLine.h"
#include "cli/TransferLines.h"

#include <cstdio>
#include <iterator>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace cli {
namespace {

// The signal that asked the work to stop; 0 while none has.
volatile std::sig_atomic_t g_interrupted = 0;

// Storing the number is all a handler can do safely here, since it may interrupt a print or an
// allocation.
void OnInterrupt(int signal) {
    g_interrupted = signal;
}

constexpr auto kProgressAfter = std::chrono::seconds(1);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr size_t kDefaultColumns = 80;

// Asked at every redraw, so a resized window is followed. The result is at least 1, so the caller
// can subtract one without wrapping around.
size_t TerminalColumns() {
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
        return size.ws_col;
    }
    return kDefaultColumns;
}

// The file operation speaks UTF-8; the terminal, the locale's encoding.
std::string Shown(std::string_view text) {
    return MessageForTerminal(text);
}

} // namespace

TerminalFileOperationUi::TerminalFileOperationUi(bool yesToAll)
    : UnattendedFileOperationUi(yesToAll), m_yesToAll(yesToAll), m_askable(isatty(STDIN_FILENO) == 1),
      m_drawProgress(isatty(STDERR_FILENO) == 1) {
    // The first Ctrl+C, SIGTERM or SIGHUP stops the work cleanly (no partial file is left); the
    // handler resets itself, so a second one ends the program as usual.
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], &action, &m_previousActions[i]);
    }
}

TerminalFileOperationUi::~TerminalFileOperationUi() {
    ClearProgress();
    for (size_t i = 0; i < std::size(kStopSignals); ++i) {
        sigaction(kStopSignals[i], &m_previousActions[i], nullptr);
    }
}

int TerminalFileOperationUi::StopSignal() {
    return g_interrupted;
}

bool TerminalFileOperationUi::Ask(platform::Question, std::string_view text) {
    ClearProgress();
    if (m_yesToAll) {
        return true;
    }
    if (!m_askable || g_interrupted) {
        std::fprintf(stderr, "kolva-cli: %s no (no terminal to ask; --yes answers yes)\n",
                     Shown(text).c_str());
        return false;
    }
    std::fprintf(stderr, "%s [y/N] ", Shown(text).c_str());
    std::fflush(stderr);
    char answer[64];
    // End of input counts as no. The handler is set without SA_RESTART, so Ctrl+C at the prompt
    // breaks the read and lands here too.
    if (std::fgets(answer, sizeof answer, stdin) == nullptr) {
        std::fputc('\n', stderr);
        return false;
    }
    return answer[0] == 'y' || answer[0] == 'Y';
}

platform::ErrorAnswer TerminalFileOperationUi::ReportError(std::string_view message, bool canRetry) {
    // The base class sees the message first, so an error is still recorded when a signal turns the
    // answer into Cancel.
    const auto answer = UnattendedFileOperationUi::ReportError(message, canRetry);
    return g_interrupted ? platform::ErrorAnswer::Cancel : answer;
}

void TerminalFileOperationUi::BeginProgress(unsigned, uint64_t totalBytes) {
    m_totalBytes = totalBytes;
    m_begun = std::chrono::steady_clock::now();
    m_lastDrawn = {};
}

void TerminalFileOperationUi::UpdateProgress(std::string_view name, uint64_t doneBytes) {
    if (!m_drawProgress) {
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    // With a redraw at 1.00 s, a call at 1.05 s draws nothing and one at 1.10 s draws again; work
    // that ends within a second shows no bar.
    if (now - m_begun < kProgressAfter || now - m_lastDrawn < kRedrawEvery) {
        return;
    }
    m_lastDrawn = now;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - m_begun);
    const std::string line =
        FormatProgressLine(doneBytes, m_totalBytes, elapsed, name, TerminalColumns() - 1);
    std::fprintf(stderr, "\r%s\x1b[K", Shown(line).c_str());
    std::fflush(stderr);
    m_progressShown = true;
}

void TerminalFileOperationUi::EndProgress() {
    ClearProgress();
}

bool TerminalFileOperationUi::CancelRequested() {
    return g_interrupted != 0;
}

void TerminalFileOperationUi::ClearProgress() {
    if (m_progressShown) {
        std::fputs("\r\x1b[K", stderr);
        std::fflush(stderr);
        m_progressShown = false;
    }
}

} // namespace cli
