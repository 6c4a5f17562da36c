#pragma once

#include "platform/linux/FileIo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fakes {

/// The host's file calls with failures put where a test wants them: a device that fails after N bytes,
/// a full disk, a medium pulled out, a refused open, a file system without a trash. Each fault fires
/// `times` times (-1: for ever) and then the call works again, so that Retry can succeed.
class FailingFileIo final : public platform::host::IFileIo {
public:
    struct Fault {
        int error = 0;
        int times = 0; ///< how many calls fail
        int after = 0; ///< how many calls pass before the first failure
        bool Fire();   ///< true when the fault takes this call (and counts it)
    };

    /// Writes (copy_file_range included) fail once `afterBytes` more bytes have been written.
    void FailWritesAfter(uint64_t afterBytes, int error, int times = 1);
    /// Reads (copy_file_range included) fail once `afterBytes` more bytes have been read.
    void FailReadsAfter(uint64_t afterBytes, int error, int times = 1);
    /// copy_file_range refused, as across file systems that do not support it.
    Fault copyRange;
    /// Opens of paths containing `openPathPart` fail.
    Fault open;
    std::string openPathPart;
    /// Removals of entries named `unlinkName` fail.
    Fault unlink;
    std::string unlinkName;
    Fault syncFileSystem;
    /// When set, moves to the trash answer this instead of trashing (with `trashError` for Failed).
    Fault trash;
    platform::host::TrashResult trashResult = platform::host::TrashResult::NotSupported;

    /// Called after every successful write with the bytes written in all so far.
    std::function<void(uint64_t)> afterWrite;

    uint64_t bytesWritten = 0;
    uint64_t bytesRead = 0;
    int readCalls = 0;
    int syncRangeCalls = 0;
    int syncFileSystemCalls = 0;
    int trashCalls = 0;
    std::vector<std::string> trashedPaths; ///< the path of each move to the trash, in order

    int Open(const std::string& path, int flags, mode_t mode) override;
    int OpenAt(int folderFd, const char* name, int flags) override;
    ssize_t CopyRange(int in, int out, size_t count) override;
    ssize_t Read(int fd, void* buffer, size_t count) override;
    ssize_t Write(int fd, const void* buffer, size_t count) override;
    int SyncRange(int fd, off_t offset, off_t count, unsigned flags) override;
    int SyncFileSystem(int fd) override;
    int Close(int fd) override;
    int MakeFolder(const std::string& path, mode_t mode) override;
    int MakeSymlink(const std::string& linkTarget, const std::string& path) override;
    int UnlinkAt(int folderFd, const char* name, int flags) override;
    platform::host::TrashResult Trash(const std::string& path, int* error) override;

private:
    struct Budget {
        uint64_t left = 0;
        Fault fault;
    };
    /// How much of `count` may pass before a budget's fault fires; 0 with errno set when it fires now.
    static size_t Allow(Budget& budget, size_t count);
    /// Counts what really passed.
    static void Spend(Budget& budget, ssize_t count);
    void Wrote(ssize_t count);

    Budget m_writes;
    Budget m_reads;
    platform::host::IFileIo& m_real = platform::ServiceDefault<platform::host::IFileIo>::Instance();
};

} // namespace fakes
