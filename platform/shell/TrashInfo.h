#pragma once

#include <optional>
#include <string>
#include <string_view>

// The .trashinfo file written beside every trashed file.
namespace platform::shell {

/// The original name recorded in a .trashinfo text: the last part of the first "Path=" line of its
/// "[Trash Info]" group, percent-decoded. nullopt without such a line or when that part is empty.
std::optional<std::string> TrashInfoOriginalName(std::string_view text);

} // namespace platform::shell
