#pragma once

#include "platform/FileOperation.h"

#include <cstddef>
#include <string>
#include <vector>

// The one place where files change: a path list handed to the shell's copy, move or delete, then, after
// a copy or a move, the PSP naming of the videos it wrote. The window, kolva-cli and the benchmarks all come
// here; each brings its own dialogs.

struct FileOperationRequest {
    const char* pathList = nullptr; ///< NUL-ended entries and one more NUL, within `capacity` bytes
    size_t capacity = 0;
    const char* target = nullptr; ///< the folder copied or moved into; for a delete the location on show
    unsigned wFunc = platform::FO_COPY; ///< FO_COPY, FO_MOVE or FO_DELETE
    unsigned flags = 0;    ///< the callers' extra flags: FOF_ALLOWUNDO or 0; FOF_NOCONFIRMATION unattended
    void* owner = nullptr; ///< the window that owns the dialogs, or null
};

/// What became of one entry of the list.
struct TransferredEntry {
    platform::FileOperationRecord record; ///< as the shell reported it
    /// A copy that was done, or an entry a move put into the target whole (also when its source had
    /// to stay): the location it bears at the end, after the PSP renaming; else empty.
    std::string result;
};

struct FileOperationReport {
    int shellResult = 0; ///< SHFileOperationA's answer: 0 when every entry was done
    bool anyAborted = false;
    std::vector<TransferredEntry> entries; ///< one per entry of the list, in list order
};

/// Runs the shell's operation with the flags every caller gets (the extra flags with
/// FOF_RENAMEONCOLLISION and FOF_WANTNUKEWARNING). After a copy, removes the thumbnails of videos that
/// were not copied; a move takes each thumbnail only after its video has arrived (the shell is called
/// again for them). After either, gives the videos their PSP names (a target on a PSP drive) or their
/// titles (videos from a PSP drive).
FileOperationReport RunShellOperation(const FileOperationRequest& request, platform::IFileOperationUi& ui);
