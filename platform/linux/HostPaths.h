#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small helpers on host paths for the copy and delete engine.
namespace platform::host {

/// The path with every link resolved; empty when it does not exist.
std::string RealPath(const std::string& path);

/// True when `inner` is `outer` itself or lies below it (whole names only: "/a/bc" is not below "/a/b").
bool IsSameOrBelow(std::string_view inner, std::string_view outer);
/// True when `inner` lies strictly below `outer`.
bool IsStrictlyBelow(std::string_view inner, std::string_view outer);

/// The names in an open folder ("." and ".." left out), read whole before the caller changes anything
/// in it; nullopt with errno set when it cannot be read.
std::optional<std::vector<std::string>> NamesInFolder(int folderFd);
/// The same for a folder by its path.
std::optional<std::vector<std::string>> NamesInFolder(const std::string& folder);

/// A path that names `name` in an open folder, whatever has become of the folder's own path since it
/// was opened ("/proc/self/fd/N/name": the kernel goes to the open folder itself), for a call that
/// takes a path; `fallback` where /proc is not there to do it.
std::string PathInOpenFolder(int folderFd, std::string_view name, const std::string& fallback);

/// True when the drive of a location string is removable (a memory stick).
bool IsOnRemovableDrive(std::string_view location);

} // namespace platform::host
