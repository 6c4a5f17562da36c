#pragma once

#include <string>
#include <string_view>

// What the writing and the replay of rename journals share about the journal folder.
namespace journalfiles {

/// Journals are named "renames-PID-STAMP"; a journal being written is ".tmp-" and the journal's name.
constexpr std::string_view kPrefix = "renames-";
constexpr std::string_view kTemporaryPrefix = ".tmp-";

/// The folder part of a host path ("/" for a file at the root).
std::string FolderOf(const std::string& path);

/// Writes a new file beside `path`, locked and on disk, and puts it in the place of `path` in one step,
/// so that a journal is whole or absent. Returns the new file's descriptor, still locked, or -1.
int ReplaceFile(const std::string& path, std::string_view bytes);

} // namespace journalfiles
