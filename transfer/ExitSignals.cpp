/*
 * Ends the program on a signal in two steps joined by a pipe: the handler writes the signal's
 * number, and HandleExitSignal reads it, cleans up and raises the signal again.
 */
#include "transfer/ExitSignals.h"

#include "platform/linux/TemporaryFiles.h"
#include "transfer/HeldRenames.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kExitSignals[] = {SIGINT, SIGTERM, SIGHUP};
int g_writeFd = -1;

void NoteSignal(int signal) {
    // The interrupted code may be about to read errno, which write can change.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = write(g_writeFd, &byte, 1);
    errno = saved;
}

} // namespace

int InstallExitSignalPipe() {
    static int readFd = -1;
    if (readFd >= 0) {
        return readFd;
    }
    int fds[2];
    // Non-blocking at both ends: a full pipe cannot stall the handler, and reading an empty one
    // returns.
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        return -1;
    }
    g_writeFd = fds[1];
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kExitSignals) {
        sigaction(signal, &action, nullptr);
    }
    readFd = fds[0];
    return readFd;
}

void HandleExitSignal(int pipeFd) {
    unsigned char byte = 0;
    if (read(pipeFd, &byte, 1) != 1) {
        return;
    }
    RestoreAllRenames();
    // A copy running on another thread ends with the program: its partial file must not stay.
    platform::host::RemoveTemporaryFilesInUse();
    const int signal = byte;
    // With NoteSignal still installed, the raise would only write to the pipe again.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    _exit(128 + signal); // only if the signal is blocked
}
