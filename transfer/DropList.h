#pragma once

#include <string>
#include <string_view>

/// The path list that a drop of files copies into `target`: the dropped files (a text/uri-list) that
/// lie on a drive and not already directly in the target, each video's thumbnail after them. The
/// empty list when nothing is left to copy.
std::string MakeDropPathList(std::string_view uriList, std::string_view target);
