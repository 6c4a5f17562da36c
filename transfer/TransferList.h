#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The path list of a copy or a delete, built as the drop target and the Delete key build theirs
// (PathListBuilder): each ".mp4" entry ends in upper-case ".MP4" (unless that names another file) and
// brings its ".THM" thumbnail beside it, after the listed files, unless the thumbnail is listed already
// in any case. What was left out is told apart, so that a command can say why.

struct TransferList {
    std::vector<std::string> entries; ///< in list order, thumbnails after the listed files
    std::vector<std::string> leftOut; ///< listed paths that already lie directly in the target
    std::vector<std::string> tooLong; ///< listed paths longer than a path may be
};

/// The entries for `paths` (location strings). With a target, paths that are the target or lie
/// directly in it are left out: a copy onto itself would only make duplicates.
TransferList MakeTransferList(const std::vector<std::string>& paths,
                              std::optional<std::string_view> target = std::nullopt);
