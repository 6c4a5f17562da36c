#pragma once

#include <string>
#include <vector>

class QWidget;

// A copy or move onto the memory stick that holds videos the console will not play asks first whether
// to convert them; what the user chose is carried out around the copy of the rest.

struct VideoCopyPlan {
    bool cancelled = false;             ///< nothing is to be done at all
    std::string pathList;               ///< what the copy itself takes (maybe no entry)
    std::vector<std::string> toConvert; ///< converted into the stick instead of copied
};

/// Looks at the videos of a copy or move (`wFunc`) of `pathList` into `target` off the window's thread
/// and, when some will not play on the console, asks. Other operations and targets pass unchanged.
VideoCopyPlan PlanVideoCopy(QWidget* owner, const std::string& pathList, const std::string& target,
                            unsigned wFunc);

/// Converts the videos with the copy's progress dialog and キャンセル, off the window's thread; the
/// folder they went to (a location string), empty when there were none.
std::string ConvertWithProgress(QWidget* owner, const std::vector<std::string>& sources,
                                const std::string& target);
