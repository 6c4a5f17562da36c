#pragma once

#include "browser/FolderTree.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// Reads of folders' subfolders on worker threads, so that a slow or dead medium never holds up the
/// window. A worker stays for the next read once it is done; one held up by a folder that does not
/// answer (a network server gone, a medium that hangs) keeps only that read, and the next read gets
/// another worker, so one dead folder never holds up the others.
class FolderReads {
public:
    using Subfolders = std::optional<std::vector<TreeFolder>>;
    /// Told on a worker thread when a read is over; never once the object has begun to go.
    using Done = std::function<void(uint64_t ticket, Subfolders subfolders)>;
    using Reader = std::function<Subfolders(const std::string& folderBytes, const std::atomic<bool>& stop)>;

    explicit FolderReads(Done done, Reader reader = ReadSubfolders);
    /// Stops the reads going on, and waits up to `kEndWait` for them: a read that does not come back by
    /// then is left to its worker, which ends once it does.
    ~FolderReads();
    FolderReads(const FolderReads&) = delete;
    FolderReads& operator=(const FolderReads&) = delete;

    /// Begins reading the folder whose absolute list is `folderBytes`; the ticket names it in Done.
    uint64_t Read(std::string folderBytes);
    /// How many workers are reading now.
    int Busy() const;
    /// How many worker threads have been started.
    int Started() const;

    static constexpr std::chrono::milliseconds kEndWait{2000};

private:
    struct State;
    std::shared_ptr<State> m_state;
};
