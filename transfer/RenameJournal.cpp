#include "transfer/RenameJournal.h"

#include "platform/linux/MoveNoReplace.h"
#include "platform/shell/UserDirs.h"

#include <cerrno>
#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr std::string_view kHeader = "KOLVA title renames 1\n";
constexpr std::string_view kPrefix = "renames-";
constexpr std::string_view kTemporaryPrefix = ".tmp-";

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::string ReadAll(int fd) {
    std::string bytes;
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) != 0) {
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            break;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return bytes;
}

void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash == std::string::npos ? 0 : slash);
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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

// Writes a new file beside `path`, locked and on disk, and puts it in the place of `path` in one step,
// so that a journal is whole or absent. Returns the new file's descriptor, still locked, or -1.
int ReplaceFile(const std::string& path, std::string_view bytes) {
    const std::string temporary =
        FolderOf(path) + "/" + std::string(kTemporaryPrefix) + path.substr(path.rfind('/') + 1);
    const int fd = open(temporary.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return -1;
    }
    if (flock(fd, LOCK_EX) != 0 || !WriteAll(fd, bytes) || fsync(fd) != 0 ||
        rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        close(fd);
        return -1;
    }
    SyncFolder(FolderOf(path));
    return fd;
}

std::string NewJournalPath() {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    return JournalFolder() + "/" + std::string(kPrefix) + std::to_string(getpid()) + "-" +
           std::to_string(stamp);
}

// A journal being written when its program ended: no rename was made after it, so it goes.
void RemoveAbandoned(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
        unlink(path.c_str());
    }
    if (fd >= 0) {
        close(fd);
    }
}

// Undoes the renames of one journal; what cannot be undone yet is left in it.
void ReplayOne(const std::string& path, JournalReplay& replay) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    // A journal whose program still runs is locked; one replaced while it was opened is left to the next
    // look.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &opened) != 0 || stat(path.c_str(), &named) != 0 ||
        opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
        close(fd);
        return;
    }
    const std::optional<std::vector<JournalEntry>> entries = ParseJournal(ReadAll(fd));
    if (!entries) {
        close(fd); // not a journal this program can read: left as it is
        return;
    }
    std::vector<JournalEntry> kept;
    for (auto entry = entries->rbegin(); entry != entries->rend(); ++entry) {
        const int error = platform::host::MoveNoReplace(entry->titlePath, entry->hostPath);
        if (error == 0) {
            ++replay.restored;
        } else if (error == EEXIST) {
            replay.blocked.push_back(*entry);
        } else if (error != ENOENT || !IsFolder(FolderOf(entry->titlePath))) {
            kept.insert(kept.begin(), *entry);
        }
    }
    if (kept.empty()) {
        unlink(path.c_str());
    } else if (const int replaced = ReplaceFile(path, FormatJournal(kept)); replaced >= 0) {
        close(replaced);
    }
    close(fd);
}

} // namespace

std::string JournalFolder() {
    return platform::shell::StateHome() + "/kolva";
}

RenameJournal::~RenameJournal() {
    // A journal that is not removed records renames still out: it stays for the next start.
    if (m_fd >= 0) {
        close(m_fd);
    }
}

RenameJournal::RenameJournal(RenameJournal&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::move(other.m_path)) {}

RenameJournal& RenameJournal::operator=(RenameJournal&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) {
            close(m_fd);
        }
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::move(other.m_path);
    }
    return *this;
}

bool RenameJournal::Write(const std::vector<JournalEntry>& entries) {
    if (!MakeFolders(JournalFolder())) {
        return false;
    }
    const std::string path = m_fd >= 0 ? m_path : NewJournalPath();
    const int fd = ReplaceFile(path, FormatJournal(entries));
    if (fd < 0) {
        return false;
    }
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
    unlink(m_path.c_str());
    close(m_fd);
    m_fd = -1;
}

JournalReplay ReplayRenameJournals() {
    JournalReplay replay;
    const std::string folder = JournalFolder();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return replay;
    }
    std::vector<std::string> paths;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.starts_with(kPrefix)) {
            paths.push_back(folder + "/" + entry->d_name);
        } else if (name.starts_with(kTemporaryPrefix)) {
            RemoveAbandoned(folder + "/" + entry->d_name);
        }
    }
    closedir(dir);
    for (const std::string& path : paths) {
        ReplayOne(path, replay);
    }
    return replay;
}

std::string FormatJournal(const std::vector<JournalEntry>& entries) {
    std::string bytes(kHeader);
    for (const JournalEntry& entry : entries) {
        bytes.append(entry.hostPath).push_back('\0');
        bytes.append(entry.titlePath).push_back('\0');
    }
    return bytes;
}

std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view bytes) {
    if (bytes.substr(0, kHeader.size()) != kHeader) {
        return std::nullopt;
    }
    bytes.remove_prefix(kHeader.size());
    std::vector<JournalEntry> entries;
    while (true) {
        const size_t first = bytes.find('\0');
        const size_t second = first == std::string_view::npos ? first : bytes.find('\0', first + 1);
        if (second == std::string_view::npos) {
            return entries;
        }
        JournalEntry entry{std::string(bytes.substr(0, first)),
                           std::string(bytes.substr(first + 1, second - first - 1))};
        bytes.remove_prefix(second + 1);
        // Only absolute paths were ever written; anything else is no entry of ours.
        if (entry.hostPath.starts_with('/') && entry.titlePath.starts_with('/')) {
            entries.push_back(std::move(entry));
        }
    }
}
