#pragma once

#include "platform/FileOperation.h"

#include <cstddef>
#include <string>
#include <vector>

// The one place where files change: a path list handed to the shell's copy or delete, then, after a
// copy, the PSP naming of the videos it wrote. The window, kolva-cli and the benchmarks all come here;
// each brings its own dialogs.

struct FileOperationRequest {
    const char* pathList = nullptr; ///< NUL-ended entries and one more NUL, within `capacity` bytes
    size_t capacity = 0;
    const char* target = nullptr; ///< the folder copied into; for a delete the location on show
    unsigned wFunc = platform::FO_COPY;
    unsigned flags = 0;    ///< the callers' extra flags: FOF_ALLOWUNDO or 0; FOF_NOCONFIRMATION unattended
    void* owner = nullptr; ///< the window that owns the dialogs, or null
};

/// What became of one entry of the list.
struct TransferredEntry {
    platform::FileOperationRecord record; ///< as the shell reported it
    /// A copy that was done: the location it bears at the end, after the PSP renaming; else empty.
    std::string result;
};

struct FileOperationReport {
    int shellResult = 0; ///< SHFileOperationA's answer: 0 when every entry was done
    bool anyAborted = false;
    std::vector<TransferredEntry> entries; ///< one per entry of the list, in list order
};

/// Runs the shell's operation with the flags every caller gets (the extra flags with
/// FOF_RENAMEONCOLLISION and FOF_WANTNUKEWARNING), then, after a copy only, removes the thumbnails of
/// videos that were not copied and gives the copied videos their PSP names (a target on a PSP drive)
/// or their titles (videos copied off a PSP drive).
FileOperationReport RunShellOperation(const FileOperationRequest& request, platform::IFileOperationUi& ui);
