#pragma once

#include "platform/Service.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The shell's file operation: a path list copied or moved into a folder, or deleted, with the shell's own
// confirmations, progress, collision renames and error dialogs. Sources and target are location
// strings in the ANSI code page; every text handed to the dialogs is UTF-8.
namespace platform {

enum : unsigned { FO_MOVE = 0x1, FO_COPY = 0x2, FO_DELETE = 0x3, FO_RENAME = 0x4 };
enum : unsigned {
    FOF_RENAMEONCOLLISION = 0x0008,
    /// Nobody answers: no question is asked. What cannot go to the trash is then left in place
    /// (EntryOutcome::NotTrashed), never deleted for good unasked.
    FOF_NOCONFIRMATION = 0x0010,
    FOF_ALLOWUNDO = 0x0040,
    FOF_WANTNUKEWARNING = 0x4000,
};

/// How the list on show presents the entries of a delete, so that its question speaks of what the user
/// sees: an entry the list hides (a thumbnail beside its video) is not counted, and an entry shown under
/// another name (a video under its title) is named so.
class IShownEntries {
public:
    virtual ~IShownEntries() = default;
    /// False for an entry, by its index in the list, that the list does not show.
    virtual bool IsShown(size_t entry) const = 0;
    /// The name the list shows for an entry (UTF-8); empty when it shows the entry's own name. Asked
    /// only of the entry a question names.
    virtual std::string ShownName(size_t entry) const = 0;
};

struct SHFILEOPSTRUCTA {
    void* hwnd = nullptr;        ///< the owner of the dialogs (the main window); may be null
    unsigned wFunc = 0;          ///< FO_COPY, FO_MOVE or FO_DELETE
    const char* pFrom = nullptr; ///< path list: NUL-ended entries, then one more NUL
    const char* pTo = nullptr;   ///< target folder, NUL-ended; ignored by FO_DELETE
    unsigned fFlags = 0;
    bool fAnyOperationsAborted = false; ///< set when the user cancelled or declined anything
    void* hNameMappings = nullptr;
    const char* lpszProgressTitle = nullptr;
    const IShownEntries* shownEntries = nullptr; ///< FO_DELETE: what the user sees of pFrom; may be null
};

/// What became of one entry of the source list.
enum class EntryOutcome {
    Done,      ///< copied, moved (the source is gone), or deleted (to the trash or for good)
    Failed,    ///< refused or failed; `reason` says why (a refusal offers only Skip and Cancel)
    Declined,  ///< the user answered no, or skipped it after an error (Retry was offered)
    Cancelled, ///< not reached, or stopped, because the user cancelled
    /// FOF_NOCONFIRMATION: the trash cannot take it (or it lies in the trash already), and nobody was
    /// asked whether to delete it for good instead; it is left as it was
    NotTrashed,
};

struct FileOperationRecord {
    std::string source; ///< the entry as it stands in the list
    /// FO_COPY: the location written for it (after a collision rename); else empty. A folder has it as
    /// soon as it is made, even when some of its contents could not be copied; empty when the location
    /// would not fit in 259 bytes or its name cannot be written in the ANSI code page. FO_MOVE: the
    /// same, for the entry renamed or copied into the target; a file has it only once it is there
    /// whole, even when its source could not then be deleted (the outcome says so).
    std::string written;
    EntryOutcome outcome = EntryOutcome::Cancelled;
    /// UTF-8: the first message shown for the entry, which names the file concerned (inside a folder,
    /// the file inside); empty when nothing was shown (a plain no, or a cancel).
    std::string reason;
};

enum class ErrorAnswer { Retry, Skip, Cancel };
enum class Question { ConfirmDelete, ConfirmNuke };

/// The dialogs of one operation. Called on the thread that runs the operation; a front end that runs
/// it on a worker hands each call to its own thread and waits for the answer.
class IFileOperationUi {
public:
    virtual ~IFileOperationUi() = default;
    /// A yes/no question, its whole text given ("'x' をごみ箱に移しますか?"); true for はい.
    virtual bool Ask(Question kind, std::string_view text) = 0;
    /// An entry cannot be copied or deleted; `message` is the whole text ("'x' をコピーできません: ...").
    /// Without `canRetry` only Skip and Cancel are offered.
    virtual ErrorAnswer ReportError(std::string_view message, bool canRetry) = 0;
    /// The work begins: FO_COPY, FO_MOVE or FO_DELETE and the bytes to go (0 when unknown). A delete counts
    /// items instead of bytes (one per entry moved to the trash, one per file and folder deleted for
    /// good), since what it costs does not depend on the size of the files.
    virtual void BeginProgress(unsigned wFunc, uint64_t totalBytes) = 0;
    /// The name being worked on and the bytes (items) done so far; called often, must be cheap.
    virtual void UpdateProgress(std::string_view name, uint64_t doneBytes) = 0;
    virtual void EndProgress() = 0;
    /// True once the user has asked to stop; polled between chunks.
    virtual bool CancelRequested() = 0;
};

/// Copy, move and delete, with a real implementation in platform/linux and fakes for tests. The real
/// copy writes each file under a temporary name in the target folder (".kolva-copy-PID-N.part") and
/// renames it into place without replacing anything; a move renames within one file system and
/// elsewhere copies, syncs, then deletes what it copied; a malformed list is answered with one
/// ReportError.
class IFileOperationService {
public:
    virtual ~IFileOperationService() = default;
    /// Runs the operation to its end. At most `fromCapacity` bytes of pFrom are read; a list that is
    /// not ended within them is refused whole. Returns 0 when every entry was done, else non-zero;
    /// `records` (may be null) gets one record per entry in list order.
    virtual int Run(SHFILEOPSTRUCTA& operation, size_t fromCapacity, IFileOperationUi& ui,
                    std::vector<FileOperationRecord>* records) = 0;
};

template <> IFileOperationService& ServiceDefault<IFileOperationService>::Instance();

inline IFileOperationService& FileOperations() {
    return GetService<IFileOperationService>();
}
using ScopedFileOperationService = ScopedService<IFileOperationService>;

/// The installed service's Run.
int SHFileOperationA(SHFILEOPSTRUCTA* operation, size_t fromCapacity, IFileOperationUi& ui,
                     std::vector<FileOperationRecord>* records = nullptr);

} // namespace platform
