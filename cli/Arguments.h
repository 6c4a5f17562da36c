#pragma once

// How kolva-cli reads its arguments: which ones name a location of the browser and which a file of
// this machine. Every command that takes a file or a folder asks the same way.

#include "browser/SpecialFolders.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/linux/HostPaths.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/shell/Folders.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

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

/// An absolute host path as the kernel reads it: every folder above the last name resolved, links and
/// ".." alike, as realpath does, so that "link/../b.txt" is the "b.txt" beside the link's target. The
/// last name stays as it is, so that a link names the link (a trailing slash does not make it its
/// target); a last "." or ".." is a folder and is resolved with the rest. Below a name that does not
/// exist, or is no folder, the path names nothing, as for the kernel: its "." and ".." are dropped so
/// that no reading of them by their text can make it name something.
inline std::string PhysicalHostPath(const std::string& absolute) {
    std::vector<std::string> names;
    for (size_t begin = 0; begin < absolute.size();) {
        size_t end = absolute.find('/', begin);
        end = end == std::string::npos ? absolute.size() : end;
        if (end > begin) {
            names.push_back(absolute.substr(begin, end - begin));
        }
        begin = end + 1;
    }
    std::string last;
    if (!names.empty() && names.back() != "." && names.back() != "..") {
        last = std::move(names.back());
        names.pop_back();
    }
    std::string path = "/";
    size_t i = 0;
    // Mostly every folder is there: one realpath for the whole way instead of one per name.
    if (!names.empty()) {
        std::string whole;
        for (const std::string& name : names) {
            whole += '/';
            whole += name;
        }
        if (std::string real = platform::host::RealPath(whole); !real.empty()) {
            path = std::move(real);
            i = names.size();
        }
    }
    for (; i < names.size(); ++i) {
        std::string next = platform::host::RealPath(platform::host::JoinHostPath(path, names[i]));
        if (next.empty()) {
            break;
        }
        path = std::move(next);
    }
    for (; i < names.size(); ++i) {
        if (names[i] != "." && names[i] != "..") {
            path = platform::host::JoinHostPath(path, names[i]);
        }
    }
    return last.empty() ? path : platform::host::JoinHostPath(path, last);
}

/// A drive's folder as the drive names it and as the kernel finds it (empty when it cannot).
struct DriveFolder {
    std::string written;
    std::string real;
};

/// The drives' folders, looked up once for all of a command's arguments.
inline std::vector<DriveFolder> DriveFoldersNow() {
    std::vector<DriveFolder> folders;
    for (platform::VolumeEntry& volume : platform::Volumes().GetVolumes()) {
        if (!volume.hostFolder.empty()) {
            std::string real = platform::host::RealPath(volume.hostFolder);
            folders.push_back({std::move(volume.hostFolder), std::move(real)});
        }
    }
    return folders;
}

/// The location of a host path without links above its last name. A drive's folder may itself be
/// reached through a link (a simulated drive under a linked home): the path is matched against each
/// folder as the kernel finds it, and written below the folder as the drive names it.
inline std::optional<std::string> LocationOfPhysicalPath(const std::string& path,
                                                         const std::vector<DriveFolder>& drives) {
    std::string written = path;
    size_t matched = 0;
    for (const DriveFolder& drive : drives) {
        const std::string& real = drive.real;
        if (!real.empty() && real.size() > matched && platform::host::IsSameOrBelow(path, real)) {
            matched = real.size();
            std::string folder = drive.written;
            while (folder.size() > 1 && folder.back() == '/') {
                folder.pop_back();
            }
            // "" or "/...": what lies below the folder.
            const std::string rest = real == "/" ? path : path.substr(real.size());
            written = folder == "/" ? (rest.empty() ? folder : rest) : folder + rest;
        }
    }
    return platform::FromHostPath(written);
}

} // namespace cli

/// The location an argument names: a location as it is (its "." and ".." read by their text, never
/// above the drive's root), a host path as the kernel reads it (PhysicalHostPath) through the volume
/// table. nullopt when a host path lies on no drive or cannot be written as a location (a name the
/// code page cannot hold, a backslash in a name, too long).
inline std::optional<std::string> ArgumentToLocation(const std::string& argument,
                                                     const std::vector<cli::DriveFolder>& drives) {
    if (cli::ClassifyArgument(argument) == cli::ArgumentKind::Location) {
        return argument;
    }
    const std::optional<std::string> host = cli::HostPathOfArgument(argument);
    if (!host) {
        return std::nullopt;
    }
    return cli::LocationOfPhysicalPath(cli::PhysicalHostPath(*host), drives);
}

inline std::optional<std::string> ArgumentToLocation(const std::string& argument) {
    if (cli::ClassifyArgument(argument) == cli::ArgumentKind::Location) {
        return argument;
    }
    return ArgumentToLocation(argument, cli::DriveFoldersNow());
}
