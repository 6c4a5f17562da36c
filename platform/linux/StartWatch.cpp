#include "platform/linux/StartWatch.h"

#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// GLib starts a desktop application through a small helper that replaces itself with the program.
// When the program cannot be run (its interpreter is missing, it is not a program at all), only the
// helper knows: it ends with status 255 and GLib has already reported success. So the child is
// watched until /proc shows the program itself running in it.
namespace platform {
namespace {

constexpr std::string_view kLaunchHelper = "gio-launch-desktop";
constexpr int kHelperCouldNotExec = 255;

std::string ExecutableOf(const std::string& procExe) {
    char target[PATH_MAX];
    const ssize_t length = readlink(procExe.c_str(), target, sizeof target);
    return length > 0 ? std::string(target, static_cast<size_t>(length)) : std::string();
}

// Before the program runs, the child is a copy of this process, then the helper.
bool IsStandIn(const std::string& executable, const std::string& self) {
    if (executable.empty() || executable == self) {
        return true;
    }
    const size_t slash = executable.rfind('/');
    return std::string_view(executable).substr(slash + 1) == kLaunchHelper;
}

void ReapWhenDone(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

} // namespace

StartOutcome WatchStart(pid_t pid, std::chrono::milliseconds limit) {
    const std::string self = ExecutableOf("/proc/self/exe");
    const std::string procExe = "/proc/" + std::to_string(pid) + "/exe";
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t ended = waitpid(pid, &status, WNOHANG);
        if (ended == pid) {
            const bool helperFailed = WIFEXITED(status) && WEXITSTATUS(status) == kHelperCouldNotExec;
            return helperFailed ? StartOutcome::NeverStarted : StartOutcome::Finished;
        }
        if (ended < 0 && errno != EINTR) {
            return StartOutcome::Running; // not a child of ours: nothing to watch or reap
        }
        // Without /proc there is nothing to see; the program is taken as started.
        if (self.empty() || !IsStandIn(ExecutableOf(procExe), self) ||
            std::chrono::steady_clock::now() >= deadline) {
            ReapWhenDone(pid);
            return StartOutcome::Running;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

} // namespace platform
