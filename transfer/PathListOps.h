#pragma once

#include <string_view>

// Questions about paths and path lists that the drop target, the drag source and the file operation
// ask. Paths are location strings in the ANSI code page.

/// 1 when `path` is `folder` itself (with or without a trailing backslash) or lies directly inside it,
/// else 0. Letter case is ignored; a backslash that is the second byte of a double-byte character is
/// not a separator.
int IsDirectChildOf(std::string_view path, std::string_view folder);

/// 1 when an entry of a path list equals `text` byte for byte, else 0. An empty `text` never matches.
int PathListContains(const char* list, std::string_view text);
