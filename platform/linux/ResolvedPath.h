#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::host {

/// A location string taken apart on the host.
struct ResolvedPath {
    std::string volumeFolder; ///< the drive's mount folder
    std::string folder;       ///< host path of the containing folder, resolved (empty for the root)
    std::string givenName;    ///< the last name as written, in UTF-8 (empty for the root)
    std::string path;         ///< the whole host path, every existing component resolved
    bool exists = true;       ///< false when some name was found neither as written nor in another case
};

/// Resolves a location string; nullopt under the same conditions as ToHostPath.
std::optional<ResolvedPath> ResolveLocation(std::string_view location);

/// The host path of a location with every name as written, without looking at the file system;
/// nullopt under the same conditions as ToHostPath. It names the file ToHostPath would find whenever
/// something exists there.
std::optional<std::string> HostPathAsWritten(std::string_view location);

/// `folder` + "/" + `name`, without doubling the slash of "/".
std::string JoinHostPath(const std::string& folder, std::string_view name);

} // namespace platform::host
