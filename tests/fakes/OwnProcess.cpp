/*
 * Reruns the current test in a fresh child of the same program, with a changed environment. A
 * marker variable tells the two processes apart: the parent spawns and waits, while the child sees
 * the marker and goes on with the test body. The child's exit status becomes the parent's test
 * result.
 */
#include "tests/fakes/OwnProcess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace fakes {
namespace {

constexpr const char* kChildMark = "KOLVA_TEST_OWN_PROCESS";

// An entry without '=' is compared whole, since substr then runs to the end.
bool Changes(const EnvironmentChanges& changes, std::string_view entry) {
    const std::string_view key = entry.substr(0, entry.find('='));
    for (const auto& change : changes) {
        if (change.first == key) {
            return true;
        }
    }
    return false;
}

} // namespace

bool InOwnProcess() {
    const char* mark = std::getenv(kChildMark);
    return mark != nullptr && std::strcmp(mark, "1") == 0;
}

bool RunInOwnProcess(const EnvironmentChanges& changes) {
    if (InOwnProcess()) {
        // Stops the child from spawning children of its own.
        return false;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();

    EnvironmentChanges all = changes;
    all.emplace_back(kChildMark, "1");
    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // Changed variables are left out here and added below only if they have a value, so none
        // appears twice and nullopt removes one.
        if (!Changes(all, *entry)) {
            variables.emplace_back(*entry);
        }
    }
    for (const auto& [key, value] : all) {
        if (value) {
            variables.push_back(key + "=" + *value);
        }
    }
    // These pointers refer into the strings of variables, which must not be changed or grow until
    // the spawn is done.
    std::vector<char*> envp;
    for (std::string& variable : variables) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    std::string program = "/proc/self/exe";
    char* argv[] = {program.data(), filter.data(), nullptr};

    std::fflush(nullptr);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data());
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start the test's own process: " << std::strerror(spawned);
        return true;
    }
    int status = 0;
    // A signal can interrupt the wait; only then is it repeated.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // Death by a signal fails the test as well as a nonzero exit code.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the test failed in its own process (wait status " << status << ")";
    return true;
}

long EndedProcess() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    int status = 0;
    // Waiting reaps the child, so its number no longer belongs to a zombie.
    waitpid(child, &status, 0);
    return child;
}

} // namespace fakes
