#pragma once

#include <string>

namespace platform::host {

/// Moves `from` to `to` unless `to` exists; 0 or the errno value. `useRenameFlag` false takes the path
/// of a file system that refuses RENAME_NOREPLACE (tests take it on purpose).
int MoveNoReplace(const std::string& from, const std::string& to, bool useRenameFlag = true);

} // namespace platform::host
