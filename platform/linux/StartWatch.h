#pragma once

#include <chrono>
#include <sys/types.h>

namespace platform {

/// How a program spawned a moment ago fared.
enum class StartOutcome {
    Running,      ///< it is the program now (or nothing more can be learnt)
    Finished,     ///< it ran and has already ended
    NeverStarted, ///< the launch helper could not run the program
};

/// Watches a child spawned without automatic reaping until it has become the program it was meant
/// to run, or has ended, for at most `limit`. The child is always reaped: now, or by a waiting thread
/// when it ends.
StartOutcome WatchStart(pid_t pid, std::chrono::milliseconds limit);

} // namespace platform
