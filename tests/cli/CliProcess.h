#pragma once

#include <map>
#include <string>
#include <vector>

namespace clitest {

struct CliResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the built kolva-cli with the arguments, the environment of the test with `env` laid over
/// it, and standard input from /dev/null (no terminal to answer questions).
CliResult RunCli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env);

/// The same on a terminal of its own (a pseudo-terminal for standard input, output and error), typing
/// `typed` once the program waits for input; `out` holds everything it showed there, `err` nothing.
CliResult RunCliOnTerminal(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, const std::string& typed);

} // namespace clitest
