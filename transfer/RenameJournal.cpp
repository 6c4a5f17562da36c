/*
 * Keeps title renames on disk as a locked file, so that they can be undone after a crash. Write
 * turns the entries into bytes and passes them to ReplaceFile, which swaps in a complete new file
 * and returns its open descriptor. That descriptor carries the lock and also marks the journal as
 * existing, so it is held until Remove, a later Write or destruction. ParseJournal reads back what
 * FormatJournal writes, and the replay at start-up shares it along with ReplaceFile and FolderOf.
 */
#include "transfer/RenameJournal.h"

#include "platform/linux/FileIo.h"
#include "platform/shell/UserDirs.h"
#include "transfer/JournalFiles.h"

#include <cerrno>
#include <charconv>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The earlier version wrote the two paths of each entry only.
constexpr std::string_view kHeader = "KOLVA title renames 2\n";
constexpr std::string_view kHeaderWithoutIdentities = "KOLVA title renames 1\n";

// Flushes the folder's own entries, since a rename inside it may otherwise be lost with the power
// although the file's data was synced. Best effort: a failure is not reported.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Follows links, so a link to a folder counts as one.
bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Makes each missing level in turn: for "/a/b" the search from index 1 passes over the root slash,
// makes "/a", then finds no further slash and makes the whole path. EEXIST also comes back for a
// plain file, hence the folder check at the end.
bool MakeFolders(const std::string& folder) {
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return false;
        }
        if (slash == std::string::npos) {
            return IsFolder(folder);
        }
    }
}

// A new file that is nothing else: never a link, a FIFO or another program's file under the name.
int CreateFresh(const std::string& path) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = open(path.c_str(), kFlags, 0600);
    // A temporary file left by a run that ended midway would make O_EXCL fail, so it is unlinked
    // and the creation tried once more. A second failure is returned.
    if (fd < 0 && errno == EEXIST && unlink(path.c_str()) == 0) {
        fd = open(path.c_str(), kFlags, 0600);
    }
    // The replay reads only files of mode 0600, whatever the umask took away.
    if (fd >= 0 && fchmod(fd, 0600) != 0) {
        close(fd);
        unlink(path.c_str());
        return -1;
    }
    return fd;
}

// The process id keeps programs running at the same time apart, the clock stamp the journals of
// one process.
std::string NewJournalPath() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return JournalFolder() + "/" + std::string(journalfiles::kPrefix) + std::to_string(getpid()) + "-" +
           std::to_string(stamp);
}

std::string FormatIdentity(const FileIdentity& identity) {
    return std::to_string(identity.device) + " " + std::to_string(identity.inode) + " " +
           std::to_string(identity.size) + " " + std::to_string(identity.modifiedSeconds) + " " +
           std::to_string(identity.modifiedNanoseconds);
}

// Takes a number off the front of `text`; on failure, including a value too large for its type,
// `text` stays as it was.
template <typename Number> bool ParseNumber(std::string_view& text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc() || end == text.data()) {
        return false;
    }
    text.remove_prefix(static_cast<size_t>(end - text.data()));
    return true;
}

// Five numbers parted by single spaces; an empty field is an entry without identity.
std::optional<std::optional<FileIdentity>> ParseIdentity(std::string_view text) {
    // The outer optional tells whether the field is sound, the inner one whether it holds an
    // identity.
    if (text.empty()) {
        return std::optional<FileIdentity>();
    }
    FileIdentity identity;
    auto spaced = [&text] {
        if (text.empty() || text.front() != ' ') {
            return false;
        }
        text.remove_prefix(1);
        return true;
    };
    // The order must match FormatIdentity: "8 12 500 1700000000 5" gives device 8, inode 12, size
    // 500, then seconds and nanoseconds. Text left over after the fifth number makes the field
    // damaged.
    if (!ParseNumber(text, identity.device) || !spaced() || !ParseNumber(text, identity.inode) || !spaced() ||
        !ParseNumber(text, identity.size) || !spaced() || !ParseNumber(text, identity.modifiedSeconds) ||
        !spaced() || !ParseNumber(text, identity.modifiedNanoseconds) || !text.empty() ||
        identity.modifiedNanoseconds >= 1'000'000'000) {
        return std::nullopt;
    }
    return std::optional<FileIdentity>(identity);
}

} // namespace

namespace journalfiles {

// "/a/b" gives "/a", "/a" gives "/", and a name without a slash gives an empty string.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash == std::string::npos ? 0 : slash);
}

// Returns the new file's descriptor, open and locked, for the caller to close, or -1 with the file
// at `path` left as it was. The temporary file lies in the same folder because rename cannot cross
// file systems.
int ReplaceFile(const std::string& path, std::string_view bytes) {
    const std::string temporary =
        FolderOf(path) + "/" + std::string(kTemporaryPrefix) + path.substr(path.rfind('/') + 1);
    const int fd = CreateFresh(temporary);
    if (fd < 0) {
        return -1;
    }
    // The order matters: locked before the rename, the file never bears its final name unlocked;
    // synced before it, the name never stands for bytes not yet flushed.
    if (flock(fd, LOCK_EX) != 0 || !platform::host::WriteWhole(fd, bytes) || fsync(fd) != 0 ||
        rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        close(fd);
        return -1;
    }
    SyncFolder(FolderOf(path));
    return fd;
}

} // namespace journalfiles

FileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino),
            static_cast<uint64_t>(info.st_size), static_cast<int64_t>(info.st_mtim.tv_sec),
            static_cast<uint32_t>(info.st_mtim.tv_nsec)};
}

std::optional<FileIdentity> IdentityOf(const std::string& hostPath) {
    struct stat info {};
    if (lstat(hostPath.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return IdentityOf(info);
}

std::string JournalFolder() {
    return platform::shell::StateHome() + "/kolva";
}

RenameJournal::~RenameJournal() {
    // A journal that is not removed records renames still out: it stays for the next start.
    if (m_fd >= 0) {
        close(m_fd);
    }
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
RenameJournal::RenameJournal(RenameJournal&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

RenameJournal& RenameJournal::operator=(RenameJournal&& other) noexcept {
    if (this != &other) {
        // Closing gives up the lock but leaves the old journal on disk for a later replay.
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool RenameJournal::Write(const std::vector<JournalEntry>& entries) {
    const std::string bytes = FormatJournal(entries);
    // What the next start would not read must not be written: the renames would never come back.
    if (bytes.size() > kMaxJournalBytes || !MakeFolders(JournalFolder())) {
        return false;
    }
    // A rewrite keeps its path, so one object has one journal file; the first Write, or one after
    // Remove, takes a new name.
    const std::string path = m_fd >= 0 ? m_path : NewJournalPath();
    const int fd = journalfiles::ReplaceFile(path, bytes);
    if (fd < 0) {
        return false;
    }
    // The old descriptor goes only now that the locked replacement is in place, so the journal is
    // at no time without a lock.
    if (m_fd >= 0) {
        close(m_fd);
    }
    m_fd = fd;
    m_path = path;
    return true;
}

void RenameJournal::Remove() {
    if (m_fd < 0) {
        return;
    }
    // Unlinked while still locked, so that a replay starting in another program cannot take up a
    // journal whose renames are already undone.
    unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
}

// A path cannot contain a NUL, so one can end each field. The third field is written even when
// empty: "/v/a", "/v/b" and no identity end in two NULs, which keeps three fields to an entry.
std::string FormatJournal(const std::vector<JournalEntry>& entries) {
    std::string bytes(kHeader);
    for (const JournalEntry& entry : entries) {
        bytes.append(entry.hostPath).push_back('\0');
        bytes.append(entry.titlePath).push_back('\0');
        if (entry.identity) {
            bytes.append(FormatIdentity(*entry.identity));
        }
        bytes.push_back('\0');
    }
    return bytes;
}

std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view bytes, size_t* damaged) {
    // The header decides how many fields make an entry, and so where the next one starts.
    size_t fields = 3;
    if (bytes.starts_with(kHeaderWithoutIdentities)) {
        fields = 2;
        bytes.remove_prefix(kHeaderWithoutIdentities.size());
    } else if (bytes.starts_with(kHeader)) {
        bytes.remove_prefix(kHeader.size());
    } else {
        return std::nullopt;
    }
    size_t left = 0;
    std::vector<JournalEntry> entries;
    while (!bytes.empty()) {
        std::string_view field[3];
        size_t taken = 0;
        for (; taken < fields; ++taken) {
            const size_t end = bytes.find('\0');
            if (end == std::string_view::npos) {
                break;
            }
            field[taken] = bytes.substr(0, end);
            bytes.remove_prefix(end + 1);
        }
        // Without its last NUL a field may be incomplete, and nothing after it can be read, so the
        // rest counts as one damaged entry.
        if (taken < fields) {
            ++left; // cut short
            break;
        }
        // With two fields the result is a sound entry without identity, not a damaged one.
        const std::optional<std::optional<FileIdentity>> identity =
            fields == 3 ? ParseIdentity(field[2]) : std::optional<FileIdentity>();
        // Only absolute paths were ever written; anything else is no entry of ours.
        if (!identity || !field[0].starts_with('/') || !field[1].starts_with('/')) {
            ++left;
            // The entry's fields are already taken off, so reading goes on at the next entry.
            continue;
        }
        entries.push_back({std::string(field[0]), std::string(field[1]), *identity});
    }
    if (damaged != nullptr) {
        *damaged = left;
    }
    return entries;
}
