#pragma once

#include <string>
#include <string_view>

// A new folder made in a folder on show, under the name the desktop gives one.

struct NewFolderOutcome {
    bool done = false;
    std::string location; ///< the folder made
    std::string message;  ///< UTF-8, when nothing was made
};

/// The name of the `n`-th new folder of a place (n >= 1), UTF-8: "新しいフォルダー", then
/// "新しいフォルダー (2)", ...
std::string NewFolderName(unsigned n);

/// Makes the first of those names that no entry of `folder` (a location string) bears in any case.
NewFolderOutcome MakeNewFolder(std::string_view folder);
