#include "tests/cli/CliProcess.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <pty.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace clitest {
namespace {

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The test's environment with `env` laid over it, as NAME=VALUE strings.
std::vector<std::string> Environment(const std::map<std::string, std::string>& env) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos) {
            merged[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : env) {
        merged[name] = value;
    }
    std::vector<std::string> texts;
    for (const auto& [name, value] : merged) {
        texts.push_back(name + "=" + value);
    }
    return texts;
}

std::vector<std::string> Arguments(const std::vector<std::string>& args) {
    std::vector<std::string> texts{KOLVA_CLI};
    texts.insert(texts.end(), args.begin(), args.end());
    return texts;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

int ExitStatus(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

CliResult RunCli(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    std::vector<std::string> envText = Environment(env);
    std::vector<std::string> argText = Arguments(args);
    const auto folder = std::filesystem::temp_directory_path();
    const std::string outPath = (folder / ("kolva-cli-out-" + std::to_string(getpid()))).string();
    const std::string errPath = (folder / ("kolva-cli-err-" + std::to_string(getpid()))).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    CliResult result;
    pid_t pid = 0;
    if (posix_spawn(&pid, argText[0].c_str(), &actions, nullptr, Pointers(argText).data(),
                    Pointers(envText).data()) == 0) {
        result.status = ExitStatus(pid);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadWhole(outPath);
    result.err = ReadWhole(errPath);
    std::remove(outPath.c_str());
    std::remove(errPath.c_str());
    return result;
}

CliResult RunCliOnTerminal(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env, const std::string& typed) {
    std::vector<std::string> envText = Environment(env);
    std::vector<std::string> argText = Arguments(args);
    std::vector<char*> argv = Pointers(argText);
    std::vector<char*> envp = Pointers(envText);
    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    CliResult result;
    if (pid < 0) {
        return result;
    }
    // Everything the program shows is read until it closes the terminal; the answer is typed once
    // it has asked, so that it cannot be read before the question.
    bool answered = typed.empty();
    for (;;) {
        pollfd waiting{terminal, POLLIN, 0};
        if (poll(&waiting, 1, 30000) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) {
            break; // EIO once the program has ended
        }
        result.out.append(buffer, static_cast<size_t>(got));
        if (!answered && result.out.find("[y/N]") != std::string::npos) {
            answered = write(terminal, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
        }
    }
    close(terminal);
    result.status = ExitStatus(pid);
    return result;
}

} // namespace clitest
