#pragma once

#include <string>
#include <string_view>
#include <vector>

/// The path list that a drop of files copies into `target`: the dropped files (a text/uri-list) that
/// lie on a drive and not already directly in the target, each video's thumbnail after them. The
/// empty list when nothing is left to copy. `unnamed`, when given, receives the host paths of the
/// dropped files that no location can name (outside every drive, a backslash or a control character
/// in a name, too long), in their order: they are left out, and the user is to be told.
std::string MakeDropPathList(std::string_view uriList, std::string_view target,
                             std::vector<std::string>* unnamed = nullptr);

/// The same for files given as host paths (a paste of the clipboard's files).
std::string MakeDropPathList(std::vector<std::string> hostPaths, std::string_view target,
                             std::vector<std::string>* unnamed = nullptr);
