#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

// kolva-cli as a user runs it: the real program with an argument list, in a folder, with exactly the
// environment given.
namespace clitest {

struct Finished {
    int status = -1;
    std::string out;
    std::string err;
};

enum class Stdout { Pipe, Full };

/// Runs kolva-cli in `folder` with exactly `environment` (NAME=VALUE) and standard input from
/// /dev/null, and collects both streams whole; Stdout::Full writes the output to /dev/full.
/// `whileRunning`, when given, is called with the program's process id once it has been started.
Finished RunCli(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                const std::string& folder, Stdout stdoutTo = Stdout::Pipe,
                const std::function<void(pid_t)>& whileRunning = {});

/// The same on a terminal of its own (a pseudo-terminal for all three streams), typing `typed` once
/// the program asks "[y/N]"; `out` holds everything shown on the terminal.
Finished RunCliOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                          const std::string& folder, const std::string& typed);

} // namespace clitest
