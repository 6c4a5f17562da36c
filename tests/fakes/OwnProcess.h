#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fakes {

/// Variables to set (or, with nullopt, to remove) in a child's environment.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

/// Some libraries read the environment once per process (GLib its home and XDG folders), so a test
/// that needs its own values runs again in a fresh process of this program, whether the test
/// program runs all its tests at once or one at a time.
///
/// In the test's own process: runs the current test in a child with the changed environment, waits
/// for it, records a failure of the child as this test's, and returns true; the caller then returns.
/// In the child: returns false at once, and the test goes on with its body.
bool RunInOwnProcess(const EnvironmentChanges& changes);

/// True inside a child started by RunInOwnProcess.
bool InOwnProcess();

/// The number of a process that has ended, as a killed program's leftovers bear it.
long EndedProcess();

} // namespace fakes
