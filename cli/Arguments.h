#pragma once

// How kolva-cli reads its arguments: which ones name a location of the browser and which a file of
// this machine. Every command that takes a file or a folder asks the same way.

#include "browser/SpecialFolders.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/shell/Folders.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace cli {

enum class ArgumentKind { Location, HostPath };

/// A location when it begins with a drive letter and a colon ("P:\MP_ROOT", "p:") or is a special
/// folder's name ("マイ コンピュータ", in the terminal's encoding) or parsing string ("::{...}");
/// anything else names a file of this machine, absolute or relative to the working folder.
inline ArgumentKind ClassifyArgument(std::string_view argument) {
    if (platform::DriveIndexOf(argument) >= 0 || IsSpecialFolderName(argument) ||
        platform::shell::VirtualFolderOfParsingName(argument)) {
        return ArgumentKind::Location;
    }
    return ArgumentKind::HostPath;
}

/// The absolute host path (UTF-8) of a host-path argument typed in the terminal's encoding, which is
/// the ANSI code page; nullopt when its bytes are not valid text there.
inline std::optional<std::string> HostPathOfArgument(std::string_view argument) {
    const std::optional<std::string> host = platform::AnsiToHost(argument);
    if (!host || host->empty()) {
        return std::nullopt;
    }
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(*host, error);
    if (error) {
        return std::nullopt;
    }
    return absolute.string();
}

} // namespace cli

/// The location an argument names: a location as it is, a host path through the volume table with
/// "." and ".." read by their text. nullopt when a host path lies on no drive or cannot be written as
/// a location (a name the code page cannot hold, a backslash in a name, too long).
inline std::optional<std::string> ArgumentToLocation(const std::string& argument) {
    if (cli::ClassifyArgument(argument) == cli::ArgumentKind::Location) {
        return argument;
    }
    const std::optional<std::string> host = cli::HostPathOfArgument(argument);
    if (!host) {
        return std::nullopt;
    }
    return platform::FromHostPath(std::filesystem::path(*host).lexically_normal().string());
}
