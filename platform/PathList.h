#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A path list: NUL-ended entries one after another, ended by one more NUL; the empty list is two NULs.
// It is the source list of the file operation and the payload of a file drop.
namespace platform {

/// The entries of a list that is ended within `capacity` bytes; nullopt when no end lies within them.
std::optional<std::vector<std::string_view>> SplitPathList(const char* list, size_t capacity);

/// A path list of the given entries (empty entries, and entries holding a NUL, are left out: they would end
/// the list or name another file). The string's size counts every NUL, the last one included.
std::string MakePathList(const std::vector<std::string>& entries);

} // namespace platform
