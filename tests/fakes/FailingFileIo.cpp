/*
 * Passes file calls on to the real implementation unless a test has armed a fault for them. Single
 * faults are consumed by Fire; reads and writes instead have byte budgets, where Allow cuts a
 * request to what is left before the call and Spend deducts what really passed after it. A failing
 * call returns before the real one is reached, with errno set by Fire.
 */
#include "tests/fakes/FailingFileIo.h"

#include <cerrno>
#include <filesystem>

namespace fakes {

// With after 1 and times 2, the calls pass, fail, fail and then pass again. A negative `times` is
// never counted down, so that fault goes on for ever.
bool FailingFileIo::Fault::Fire() {
    if (times == 0) {
        return false;
    }
    if (after > 0) {
        --after;
        return false;
    }
    if (times > 0) {
        --times;
    }
    errno = error;
    return true;
}

void FailingFileIo::FailWritesAfter(uint64_t afterBytes, int error, int times) {
    m_writes = {afterBytes, {error, times}};
}

void FailingFileIo::FailReadsAfter(uint64_t afterBytes, int error, int times) {
    m_reads = {afterBytes, {error, times}};
}

// With 1,000 bytes left, a request for 4,096 is cut to 1,000, so the caller first meets a short
// transfer and only the next call fails. An unarmed budget passes the full count.
size_t FailingFileIo::Allow(Budget& budget, size_t count) {
    if (budget.fault.times == 0) {
        return count;
    }
    if (budget.left == 0) {
        budget.fault.Fire();
        return 0;
    }
    return count < budget.left ? count : static_cast<size_t>(budget.left);
}

void FailingFileIo::Spend(Budget& budget, ssize_t count) {
    // Once the fault is used up the budget no longer counts, and later calls run without a limit.
    if (budget.fault.times != 0 && count > 0) {
        budget.left -= static_cast<uint64_t>(count);
    }
}

void FailingFileIo::Wrote(ssize_t count) {
    if (count > 0) {
        bytesWritten += static_cast<uint64_t>(count);
        // The total is raised first, so the callback sees a figure that includes the write just
        // done.
        if (afterWrite) {
            afterWrite(bytesWritten);
        }
    }
}

namespace {

// A path through an open folder ("/proc/self/fd/N/name") as the folder's own path shows it, so that a
// test names the file whichever way the engine reaches it.
std::string AsShown(const std::string& path) {
    constexpr std::string_view kPrefix = "/proc/self/fd/";
    if (path.compare(0, kPrefix.size(), kPrefix) != 0) {
        return path;
    }
    // "/proc/self/fd/7/name" becomes "/tmp/a/name" when descriptor 7 is open on /tmp/a. A path
    // that ends at the number, or a link that cannot be read, is returned unchanged.
    const size_t slash = path.find('/', kPrefix.size());
    std::error_code error;
    const auto folder = std::filesystem::read_symlink(path.substr(0, slash), error);
    return error || slash == std::string::npos ? path : folder.string() + path.substr(slash);
}

} // namespace

int FailingFileIo::Open(const std::string& path, int flags, mode_t mode) {
    // Fire comes last because it counts: opens of other paths must not use up the fault. An empty
    // openPathPart matches nothing.
    if (!openPathPart.empty() && AsShown(path).find(openPathPart) != std::string::npos && open.Fire()) {
        return -1;
    }
    return m_real.Open(path, flags, mode);
}

int FailingFileIo::OpenAt(int folderFd, const char* name, int flags) {
    return m_real.OpenAt(folderFd, name, flags);
}

ssize_t FailingFileIo::CopyRange(int in, int out, size_t count) {
    if (copyRange.Fire()) {
        return -1;
    }
    size_t allowed = Allow(m_reads, count);
    // A copy is both a read and a write, so the smaller budget decides. With 10 bytes left to read
    // and 4 to write, 4 are copied; the next call fails with the write error. The write budget is
    // not asked when the read fault has already fired, which keeps its fault for later.
    allowed = allowed == 0 ? 0 : Allow(m_writes, allowed);
    if (allowed == 0) {
        return -1;
    }
    ssize_t n = m_real.CopyRange(in, out, allowed);
    Spend(m_reads, n);
    Spend(m_writes, n);
    if (n > 0) {
        bytesRead += static_cast<uint64_t>(n);
    }
    Wrote(n);
    return n;
}

ssize_t FailingFileIo::Read(int fd, void* buffer, size_t count) {
    // Refused reads are counted too, as the count precedes the budget.
    ++readCalls;
    size_t allowed = Allow(m_reads, count);
    if (allowed == 0) {
        return -1;
    }
    ssize_t n = m_real.Read(fd, buffer, allowed);
    Spend(m_reads, n);
    if (n > 0) {
        bytesRead += static_cast<uint64_t>(n);
    }
    return n;
}

ssize_t FailingFileIo::Write(int fd, const void* buffer, size_t count) {
    size_t allowed = Allow(m_writes, count);
    if (allowed == 0) {
        return -1;
    }
    ssize_t n = m_real.Write(fd, buffer, allowed);
    Spend(m_writes, n);
    Wrote(n);
    return n;
}

int FailingFileIo::SyncRange(int fd, off_t offset, off_t count, unsigned flags) {
    ++syncRangeCalls;
    return m_real.SyncRange(fd, offset, count, flags);
}

int FailingFileIo::SyncFileSystem(int fd) {
    ++syncFileSystemCalls;
    if (syncFileSystem.Fire()) {
        return -1;
    }
    return m_real.SyncFileSystem(fd);
}

int FailingFileIo::Close(int fd) {
    return m_real.Close(fd);
}

int FailingFileIo::MakeFolder(const std::string& path, mode_t mode) {
    return m_real.MakeFolder(path, mode);
}

int FailingFileIo::MakeSymlink(const std::string& linkTarget, const std::string& path) {
    return m_real.MakeSymlink(linkTarget, path);
}

int FailingFileIo::UnlinkAt(int folderFd, const char* name, int flags) {
    // The name must match in full here, unlike the part of a path that Open looks for.
    if (!unlinkName.empty() && unlinkName == name && unlink.Fire()) {
        return -1;
    }
    return m_real.UnlinkAt(folderFd, name, flags);
}

platform::host::TrashResult FailingFileIo::Trash(const std::string& path, int* error) {
    ++trashCalls;
    // The path is noted before the fault is tried, so attempts that were refused appear in the
    // list as well.
    trashedPaths.push_back(path);
    if (trash.Fire()) {
        *error = trash.error;
        return trashResult;
    }
    return m_real.Trash(path, error);
}

} // namespace fakes
