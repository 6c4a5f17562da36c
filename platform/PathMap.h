#pragma once

#include <optional>
#include <string>
#include <string_view>

// Location strings ("X:\folder\file", ANSI code page) and host paths (UTF-8) meet here. Names are
// matched the way Windows does: the exact name when it exists, else the case-insensitive match.
namespace platform {

/// Longest location string a path may have, in bytes (MAX_PATH less its terminating zero).
constexpr size_t kMaxPathBytes = 259;

/// Host path of a location string, each existing component resolved without regard to case; missing
/// components are appended as given. "X:" and "X:\" are the drive's folder; "." is dropped and ".."
/// goes up, never above the drive's folder. nullopt when the letter has no folder or the string cannot
/// be represented on the host (not a drive path, "X:name" without a backslash, invalid in the code
/// page, a '/' in a name, longer than kMaxPathBytes).
std::optional<std::string> ToHostPath(std::string_view location);

/// Location string of a host path through the longest matching mount folder; nullopt when it lies
/// outside every drive or cannot be represented exactly (a name HostNameToAnsi refuses, longer than
/// kMaxPathBytes).
std::optional<std::string> FromHostPath(std::string_view hostPath);

/// A host file name as it would appear in a location string; nullopt when it cannot be represented
/// (a '\', a '/', a control character, or bytes the code page cannot hold).
std::optional<std::string> HostNameToAnsi(std::string_view hostName);

} // namespace platform
