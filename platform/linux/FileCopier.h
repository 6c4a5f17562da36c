#pragma once

#include "platform/linux/CopyNames.h"
#include "platform/linux/OperationContext.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace platform::host {

/// Where copies go and how they must be written there.
struct CopyDestination {
    bool renameOnCollision = true;
    /// Keep the data written close behind the copy (a removable medium): the progress shown is the
    /// medium's, and a cancel does not wait for a backlog of cached data.
    bool throttleWriteBack = false;
};

/// Copies regular files. Each is written under a temporary name in the target folder and renamed into
/// place without replacing anything, so no partial file ever bears a real name; on a failure or a
/// cancel the temporary file is removed. Errors are shown with Retry, Skip and Cancel.
class FileCopier {
public:
    FileCopier(OperationContext& context, CopyDestination destination)
        : m_context(context), m_destination(destination) {}

    /// Copies `source` into `folder` as `name` (or its collision name); the name given, or nullopt
    /// when the file was not copied (`result` says why). `copiedFrom`, when given, receives the
    /// source's status as it was opened for the copy that succeeded.
    std::optional<std::string> Copy(const std::string& source, const std::string& folder,
                                    const std::string& name, DestinationNames& names, EntryResult& result,
                                    struct stat* copiedFrom = nullptr);

    /// Gives a new entry made by `make(name)` (0 or an errno value) a free name in `folder`, the way a
    /// file is placed: collisions renamed, a name taken meanwhile skipped. Used for folders and links.
    /// The name given, or nullopt with the errno value in `error`.
    std::optional<std::string> Place(const std::string& name, bool isFolder, DestinationNames& names,
                                     const std::function<int(const std::string&)>& make, int* error);

    /// True when anything has been written to the target.
    bool WroteAnything() const { return m_wroteAnything; }

private:
    struct Failure {
        int error = 0; ///< errno value; 0 when `cancelled`
        bool cancelled = false;
    };

    std::optional<Failure> Attempt(const std::string& source, const std::string& folder,
                                   const std::string& name, DestinationNames& names, std::string* placed,
                                   struct stat* copiedFrom);
    std::optional<Failure> Pump(int in, int out, const std::string& name);
    int FollowWriteBack(int out, off_t written);

    OperationContext& m_context;
    CopyDestination m_destination;
    std::vector<char> m_buffer;
    off_t m_writeBackStarted = 0; ///< write-back begun up to here
    off_t m_previousStart = 0;    ///< where the chunk before the last one begun started
    off_t m_writeBackWaited = 0;  ///< on the medium up to here
    bool m_wroteAnything = false;
};

} // namespace platform::host
