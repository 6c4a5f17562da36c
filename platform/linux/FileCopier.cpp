#include "platform/linux/FileCopier.h"

#include "platform/linux/FileIo.h"
#include "platform/linux/MoveNoReplace.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/TemporaryFiles.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::host {

namespace {

// Small enough that Cancel is answered within a fraction of a second even on a slow stick, large
// enough that the per-chunk calls cost nothing next to the data.
constexpr size_t kChunkBytes = size_t{4} << 20;
constexpr size_t kBufferBytes = size_t{1} << 20;
constexpr int kNameAttempts = 1000;

// copy_file_range is refused across some file systems and by some drivers; read and write do the same.
bool CopyRangeRefused(int error) {
    return error == EXDEV || error == EINVAL || error == EOPNOTSUPP || error == ENOSYS || error == EBADF;
}

bool WriteBackUnsupported(int error) {
    return error == EINVAL || error == ESPIPE || error == ENOSYS || error == EOPNOTSUPP;
}

// 0, or -1 with errno set.
int WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = FileIo().Write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            if (n == 0) {
                errno = EIO;
            }
            return -1;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// Removes the temporary file unless the copy was placed.
class TemporaryFile {
public:
    TemporaryFile() = default;
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (!m_path.empty()) {
            FileIo().UnlinkAt(AT_FDCWD, m_path.c_str(), 0);
            ForgetTemporaryFile(m_path);
        }
    }
    const std::string& Path() const { return m_path; }
    void Take(std::string path) {
        m_path = std::move(path);
        NoteTemporaryFile(m_path);
    }
    void Placed() {
        ForgetTemporaryFile(m_path);
        m_path.clear();
    }

private:
    std::string m_path;
};

enum class Claim { Ours, Lost, Unlocked };

// Locks a temporary file just made, so that no other copy takes it for a leftover. Lost: another
// process locked or removed it in the instant before (it judged the name stale); another name is
// needed. Unlocked: the file system has no locks, and the file is kept without one.
Claim ClaimTemporaryFile(int fd, const std::string& path) {
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        return errno == EWOULDBLOCK ? Claim::Lost : Claim::Unlocked;
    }
    struct stat opened {};
    struct stat named {};
    if (fstat(fd, &opened) != 0 || lstat(path.c_str(), &named) != 0 || opened.st_dev != named.st_dev ||
        opened.st_ino != named.st_ino) {
        return Claim::Lost;
    }
    return Claim::Ours;
}

} // namespace

std::optional<std::string> FileCopier::Copy(const std::string& source, const std::string& folder,
                                            const std::string& name, DestinationNames& names,
                                            EntryResult& result, struct stat* copiedFrom) {
    for (;;) {
        std::string placed;
        std::optional<Failure> failure = Attempt(source, folder, name, names, &placed, copiedFrom);
        if (!failure) {
            return placed;
        }
        if (failure->cancelled) {
            result.Note(EntryOutcome::Cancelled, {});
            return std::nullopt;
        }
        if (!m_context.RetryAfter(m_context.ItemError(name, texts::ReasonOf(failure->error)), result)) {
            return std::nullopt;
        }
    }
}

std::optional<std::string> FileCopier::Place(const std::string& name, bool isFolder, DestinationNames& names,
                                             const std::function<int(const std::string&)>& make, int* error) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::optional<std::string> chosen = names.Choose(name, isFolder, m_destination.renameOnCollision);
        if (!chosen) {
            *error = EEXIST;
            return std::nullopt;
        }
        *error = make(*chosen);
        if (*error != EEXIST) {
            if (*error == 0) {
                m_wroteAnything = true;
                names.Add(*chosen);
                return chosen;
            }
            return std::nullopt;
        }
        names.Add(*chosen); // made by someone else meanwhile, or there in another case
    }
    return std::nullopt;
}

std::optional<FileCopier::Failure> FileCopier::Attempt(const std::string& source, const std::string& folder,
                                                       const std::string& name, DestinationNames& names,
                                                       std::string* placed, struct stat* copiedFrom) {
    IFileIo& io = FileIo();
    UniqueFd in(io.Open(source, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0));
    if (!in) {
        return Failure{errno};
    }
    struct stat info {};
    if (fstat(in.Get(), &info) != 0) {
        return Failure{errno};
    }
    if (!S_ISREG(info.st_mode)) {
        return Failure{EINVAL}; // replaced by something else since the scan
    }
    // The lock outlives `out`, which is closed before the rename to hear of late write errors, and is
    // let go only once the file is placed or removed.
    UniqueFd lockHolder;
    TemporaryFile temporary;
    UniqueFd out;
    for (int attempt = 0; attempt < kNameAttempts && !out; ++attempt) {
        std::string path = JoinHostPath(folder, TemporaryName());
        out =
            UniqueFd(io.Open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR));
        if (!out) {
            if (errno != EEXIST) {
                return Failure{errno};
            }
            continue;
        }
        m_wroteAnything = true;
        switch (ClaimTemporaryFile(out.Get(), path)) {
        case Claim::Lost:
            out.Reset();
            continue;
        case Claim::Ours:
            lockHolder = UniqueFd(fcntl(out.Get(), F_DUPFD_CLOEXEC, 0));
            break;
        case Claim::Unlocked:
            break;
        }
        temporary.Take(std::move(path));
    }
    if (!out) {
        return Failure{EEXIST};
    }
    if (auto failure = Pump(in.Get(), out.Get(), name)) {
        return failure;
    }
    // Where the target cannot hold modes or times (FAT), the copy is still a good copy.
    (void)fchmod(out.Get(), info.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX));
    const timespec times[2] = {info.st_atim, info.st_mtim};
    (void)futimens(out.Get(), times);
    if (int error = out.Reset()) {
        return Failure{error}; // a late write error, reported by the file system on close
    }
    int error = 0;
    auto given = Place(
        name, false, names,
        [&](const std::string& chosen) {
            return MoveNoReplace(temporary.Path(), JoinHostPath(folder, chosen));
        },
        &error);
    if (!given) {
        return Failure{error};
    }
    temporary.Placed();
    *placed = std::move(*given);
    if (copiedFrom != nullptr) {
        *copiedFrom = info;
    }
    return std::nullopt;
}

std::optional<FileCopier::Failure> FileCopier::Pump(int in, int out, const std::string& name) {
    IFileIo& io = FileIo();
    bool copyRangeRefused = false;
    off_t written = 0;
    m_writeBackStarted = 0;
    m_previousStart = 0;
    m_writeBackWaited = 0;
    for (;;) {
        if (m_context.Cancelled()) {
            return Failure{0, true};
        }
        ssize_t count = 0;
        if (!copyRangeRefused) {
            count = io.CopyRange(in, out, kChunkBytes);
            if (count < 0 && CopyRangeRefused(errno)) {
                copyRangeRefused = true;
                continue;
            }
        } else {
            m_buffer.resize(kBufferBytes);
            count = io.Read(in, m_buffer.data(), m_buffer.size());
            if (count > 0 && WriteAll(out, m_buffer.data(), static_cast<size_t>(count)) != 0) {
                count = -1;
            }
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return Failure{errno};
        }
        if (count == 0) {
            return std::nullopt;
        }
        written += count;
        m_context.Advance(name, static_cast<uint64_t>(count));
        if (int error = FollowWriteBack(out, written)) {
            return Failure{error};
        }
    }
}

// Two chunks stay in flight: the one just written starts on its way, and the copy waits for the one
// before the previous, so the device always has work queued and Cancel waits for one chunk at most.
int FileCopier::FollowWriteBack(int out, off_t written) {
    if (!m_destination.throttleWriteBack || written - m_writeBackStarted < static_cast<off_t>(kChunkBytes)) {
        return 0;
    }
    IFileIo& io = FileIo();
    if (io.SyncRange(out, m_writeBackStarted, written - m_writeBackStarted, SYNC_FILE_RANGE_WRITE) != 0 &&
        !WriteBackUnsupported(errno)) {
        return errno;
    }
    if (m_previousStart > m_writeBackWaited) {
        if (io.SyncRange(out, m_writeBackWaited, m_previousStart - m_writeBackWaited,
                         SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) !=
                0 &&
            !WriteBackUnsupported(errno)) {
            return errno;
        }
        m_writeBackWaited = m_previousStart;
    }
    m_previousStart = m_writeBackStarted;
    m_writeBackStarted = written;
    return 0;
}

} // namespace platform::host
