#pragma once

#include "platform/ByteSource.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

/// Whether two locations name two different files that both exist. Where letter case tells names
/// apart, "x.MP4" and "x.mp4" can be two videos; elsewhere they are one file under two spellings.
bool NameTwoFiles(std::string_view first, std::string_view second);

/// The stored names (ANSI code page) of every entry of a location's folder whose name equals the
/// location's last name ignoring case; empty when there is none or the folder cannot be
/// read. Names the code page cannot hold are left out.
std::vector<std::string> FindNamesIgnoringCase(std::string_view location);

/// When an opened file is looked at.
enum class FileCheck {
    kAtOpen,     ///< only a regular file opens, and its size is known at once
    kWhenNeeded, ///< anything opens; reads of what is no file fail, and Size() then gives nullopt
};

/// Opens a file for positioned reading; nullptr when it is missing or cannot be opened. kWhenNeeded
/// spares a system call per file for readers that read a few blocks of many files and ask Size()
/// only when a read has not told it (the title of every video listed).
std::unique_ptr<IByteSource> OpenFileForRead(std::string_view location, FileCheck check = FileCheck::kAtOpen);

/// A folder held open so that its entries open by their names alone, with no path looked up again for
/// each (a listing reads the title of every video in it).
class OpenFolder {
public:
    /// Opens the folder at a host path; when that fails, no entry opens.
    explicit OpenFolder(const std::string& hostFolder);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    /// The entry `name` (ANSI code page) of this folder, for a name just read from it: nothing is
    /// resolved on the way. nullptr also for a name that is not one entry ("..", a name with '/').
    std::unique_ptr<IByteSource> OpenEntry(std::string_view name, FileCheck check = FileCheck::kAtOpen) const;

private:
    int m_fd;
};

/// True for a name every file system and Windows take for a new file: not empty, not "." or "..", no
/// control character, none of <>:"/\|?*, not ending in a dot or a blank.
bool IsValidNewName(std::string_view name);

/// Renames a file or folder; fails with both names untouched when the new name exists (whatever its
/// case), is invalid, or the old one is missing. Never replaces an existing file.
bool RenameNoReplace(std::string_view from, std::string_view to);

/// The same for a name the user chose: any name a location can carry is tried, and the target file
/// system judges it (Linux file systems take '?' or a trailing dot). 0, or the errno value: EEXIST
/// when the new name is taken in any case, ENOENT when the old one is missing.
int RenameItemNoReplace(std::string_view from, std::string_view to);

} // namespace platform
