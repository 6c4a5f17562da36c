#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The file operations the PSP code needs, on location strings.
namespace platform {

constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;

struct FindData {
    uint32_t attributes = 0; ///< FILE_ATTRIBUTE_DIRECTORY for a folder
    uint64_t size = 0;
    std::string name; ///< the name as stored on the host, in the ANSI code page
};

/// What FindFirstFileA/FindClose tell of a path (no wildcards): the entry, or nullopt when nothing is
/// found there.
std::optional<FindData> FindFirstFileA(std::string_view location);

/// Opens a file for positioned reading; nullptr when it is missing or cannot be opened.
std::unique_ptr<IByteSource> OpenFileForRead(std::string_view location);

/// OpenFileForRead of the entry `name` (ANSI code page) of the folder at `hostFolder`, for a name just
/// read from that folder: nothing is resolved on the way. nullptr also for a name that is not one
/// entry of that folder ("..", a name with '/').
std::unique_ptr<IByteSource> OpenEntryForRead(const std::string& hostFolder, std::string_view name);

/// Renames a file or folder; fails with both names untouched when the new name exists (whatever its
/// case), is invalid, or the old one is missing. Never replaces an existing file.
bool RenameNoReplace(std::string_view from, std::string_view to);

} // namespace platform
