/*
 * Starts the built program in a child process and collects its output and exit status. RunCli
 * connects it through pipes with no input, while RunCliOnTerminal gives it a pseudo-terminal and
 * types an answer. Both read until the output ends and only then wait for the child, so that a
 * program with much to print cannot block on a full buffer.
 */
#include "tests/cli/CliProcess.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

namespace clitest {
namespace {

// The program's arguments and environment as execve takes them; `texts` must outlive them.
std::vector<const char*> Pointers(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    for (const auto& text : texts) {
        pointers.push_back(text.c_str());
    }
    // execve finds the end of either list by a null pointer.
    pointers.push_back(nullptr);
    return pointers;
}

[[noreturn]] void Exec(const std::vector<std::string>& args, const std::vector<std::string>& environment) {
    std::vector<std::string> argText{KOLVA_CLI_PROGRAM};
    argText.insert(argText.end(), args.begin(), args.end());
    const auto argv = Pointers(argText);
    const auto envp = Pointers(environment);
    execve(argv[0], const_cast<char* const*>(argv.data()), const_cast<char* const*>(envp.data()));
    // Reached only if execve fails. _exit leaves at once, without running the exit handlers or
    // flushing the buffers that the child copied from the test process.
    _exit(127);
}

// Waits for the child to end. A signal is reported as a shell does: SIGTERM (15) gives 143.
int ExitStatus(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

Finished RunCli(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                const std::string& folder, Stdout stdoutTo, const std::function<void(pid_t)>& whileRunning) {
    int out[2];
    int err[2];
    // Close-on-exec keeps the pipe ends out of the program; the copies that dup2 makes do not
    // carry the flag, so it gets just 0, 1 and 2.
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe";
        return {};
    }
    const pid_t child = fork();
    if (child == 0) {
        const int full = stdoutTo == Stdout::Full ? open("/dev/full", O_WRONLY) : out[1];
        const int nothing = open("/dev/null", O_RDONLY);
        if (chdir(folder.c_str()) != 0 || dup2(nothing, 0) < 0 || dup2(full, 1) < 0 || dup2(err[1], 2) < 0) {
            _exit(127);
        }
        Exec(args, environment);
    }
    // The parent must give up its write ends, or read would never report the end of the output.
    close(out[1]);
    close(err[1]);
    // Nothing is read until this callback returns; output waits in the pipes meanwhile.
    if (whileRunning) {
        whileRunning(child);
    }
    Finished finished;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* sinks[2] = {&finished.out, &finished.err};
    // Both pipes are served together, since the program could otherwise block on one while the
    // other is read. A finished pipe gets descriptor -1, which poll passes over.
    for (int open = 2; open > 0;) {
        poll(fds, 2, -1);
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd >= 0 && fds[i].revents) {
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<size_t>(n));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open;
                }
            }
        }
    }
    finished.status = ExitStatus(child);
    return finished;
}

Finished RunCliOnTerminal(const std::vector<std::string>& args, const std::vector<std::string>& environment,
                          const std::string& folder, const std::string& typed) {
    int terminal = -1;
    const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (child == 0) {
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        Exec(args, environment);
    }
    Finished finished;
    if (child < 0) {
        ADD_FAILURE() << "forkpty";
        return finished;
    }
    // Read until the program has closed the terminal; the answer is typed only once it has asked, so
    // that it cannot be taken before the question.
    bool answered = typed.empty();
    for (;;) {
        pollfd waiting{terminal, POLLIN, 0};
        // Thirty seconds without output end the reading.
        if (poll(&waiting, 1, 30000) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got <= 0) {
            break; // EIO once the program has ended
        }
        finished.out.append(buffer, static_cast<size_t>(got));
        if (!answered && finished.out.find("[y/N]") != std::string::npos) {
            answered = write(terminal, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size());
        }
    }
    // Closing the terminal hangs it up, so a program still waiting for input does not keep the
    // wait below from ending.
    close(terminal);
    finished.status = ExitStatus(child);
    return finished;
}

} // namespace clitest
