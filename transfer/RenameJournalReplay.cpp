// The replay at start-up of the journals a run left behind. The journal folder is the user's, but what
// lies in it is not taken on trust: a file there may be a FIFO or a link, another program's, or name any
// file of the user's; and an entry may be stale, its title now the name of another video. So a journal
// is read only when it is plainly one of ours, and an entry puts a name back only when it is a title
// rename of a PSP video or thumbnail within its folder and the file under the title is the one renamed.
#include "platform/CodePage.h"
#include "platform/linux/FileByteSource.h"
#include "platform/linux/MoveNoReplace.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"
#include "transfer/JournalFiles.h"
#include "transfer/RenameJournal.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>
#include <utility>

namespace {

using journalfiles::FolderOf;

class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0) {
            close(m_fd);
        }
    }
    Fd(Fd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd& operator=(Fd&&) = delete;
    int Get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::string_view NameOf(std::string_view path) {
    return path.substr(path.rfind('/') + 1);
}

bool EndsWithNoCase(std::string_view name, std::string_view upperSuffix) {
    if (name.size() < upperSuffix.size()) {
        return false;
    }
    name.remove_prefix(name.size() - upperSuffix.size());
    return std::equal(name.begin(), name.end(), upperSuffix.begin(), [](char a, char b) {
        return (a >= 'a' && a <= 'z' ? static_cast<char>(a - 'a' + 'A') : a) == b;
    });
}

std::string_view ExtensionOf(std::string_view ownName) {
    return EndsWithNoCase(ownName, ".THM") ? ".THM" : ".MP4";
}

// A path as the journal writer makes them: absolute, each name a real one, nothing to resolve.
bool IsPlainAbsolute(std::string_view path) {
    if (!path.starts_with('/') || path.ends_with('/')) {
        return false;
    }
    for (size_t start = 1; start <= path.size();) {
        size_t end = path.find('/', start);
        end = end == std::string_view::npos ? path.size() : end;
        const std::string_view name = path.substr(start, end - start);
        if (name.empty() || name == "." || name == "..") {
            return false;
        }
        start = end + 1;
    }
    return true;
}

bool IsOwnName(std::string_view name) {
    if (EndsWithNoCase(name, ".THM")) {
        return IsVideoFileName(std::string(name.substr(0, name.size() - 4)) + ".MP4") == 1;
    }
    return IsVideoFileName(name) == 1;
}

// What this program renames: a PSP video or thumbnail, within its folder, to a title of its kind.
bool IsTitleRename(const JournalEntry& entry) {
    if (!IsPlainAbsolute(entry.hostPath) || !IsPlainAbsolute(entry.titlePath) ||
        FolderOf(entry.hostPath) != FolderOf(entry.titlePath)) {
        return false;
    }
    const std::string_view own = NameOf(entry.hostPath);
    const std::string_view title = NameOf(entry.titlePath);
    return IsOwnName(own) && own != title && !title.starts_with('.') && title.size() > 4 &&
           EndsWithNoCase(title, ExtensionOf(own));
}

// File systems that make their inode numbers up at each mount (FAT, exFAT, and whatever FUSE serves):
// a stick pulled out and put back gives every file a new number, and often a new device.
bool NumbersChangeWithEachMount(int folder) {
    struct statfs info {};
    if (fstatfs(folder, &info) != 0) {
        return false;
    }
    const auto type = static_cast<unsigned long>(info.f_type);
    return type == MSDOS_SUPER_MAGIC || type == EXFAT_SUPER_MAGIC || type == FUSE_SUPER_MAGIC;
}

// Where numbers last, the file must be the very one renamed. On FAT they tell nothing across a
// remount, so there the size and the modification time (FAT keeps it in steps of two seconds, and the
// stamp taken while mounted may have been finer) stand for the file; a rename changes neither.
bool IsFileRenamed(const struct stat& now, const FileIdentity& then, int folder) {
    if (static_cast<uint64_t>(now.st_size) != then.size) {
        return false;
    }
    if (!NumbersChangeWithEachMount(folder)) {
        return IdentityOf(now) == then;
    }
    int64_t seconds = 0;
    if (__builtin_sub_overflow(static_cast<int64_t>(now.st_mtim.tv_sec), then.modifiedSeconds, &seconds) ||
        seconds < -2 || seconds > 2) {
        return false;
    }
    const int64_t nanoseconds =
        seconds * 1'000'000'000 + (static_cast<int64_t>(now.st_mtim.tv_nsec) - then.modifiedNanoseconds);
    return nanoseconds >= -2'000'000'000 && nanoseconds <= 2'000'000'000;
}

// An entry of the earlier version carries no identity. A video is the one renamed when the title it
// carries is its name, as the rename gave it; a thumbnail goes only with its video.
bool CarriesItsTitleName(const JournalEntry& entry, const std::set<std::string>& videosBack) {
    const std::string_view own = NameOf(entry.hostPath);
    if (EndsWithNoCase(own, ".THM")) {
        return videosBack.contains(entry.hostPath.substr(0, entry.hostPath.size() - 4));
    }
    const auto source = platform::host::FileByteSource::Open(entry.titlePath);
    const std::optional<std::string> title = source ? ReadVideoTitle(*source) : std::nullopt;
    return title && platform::HostToAnsi(NameOf(entry.titlePath)) == *title;
}

enum class Outcome { Restored, Blocked, Kept, Gone, NotOwnName, Changed };

Outcome ReplayEntry(const JournalEntry& entry, const std::set<std::string>& videosBack) {
    if (!IsTitleRename(entry)) {
        return Outcome::NotOwnName;
    }
    const std::string folderPath = FolderOf(entry.titlePath);
    const Fd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!folder) {
        return Outcome::Kept; // the stick is not in, or cannot be looked at now
    }
    const std::string title(NameOf(entry.titlePath));
    struct stat info {};
    if (fstatat(folder.Get(), title.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return errno == ENOENT ? Outcome::Gone : Outcome::Kept;
    }
    const bool renamed =
        S_ISREG(info.st_mode) && (entry.identity ? IsFileRenamed(info, *entry.identity, folder.Get())
                                                 : CarriesItsTitleName(entry, videosBack));
    if (!renamed) {
        return Outcome::Changed;
    }
    const std::string own(NameOf(entry.hostPath));
    int error = 0;
    if (renameat2(folder.Get(), title.c_str(), folder.Get(), own.c_str(), RENAME_NOREPLACE) != 0) {
        error = errno;
        if (error == EINVAL || error == ENOSYS || error == EOPNOTSUPP) {
            error = platform::host::MoveNoReplace(entry.titlePath, entry.hostPath, false);
        }
    }
    switch (error) {
    case 0:
        return Outcome::Restored;
    case EEXIST:
        return Outcome::Blocked;
    case ENOENT:
        return Outcome::Gone;
    default:
        return Outcome::Kept;
    }
}

void Skip(JournalReplay& replay, const std::string& path, JournalSkip reason) {
    replay.skipped.push_back({path, reason});
}

// A file of the folder opened for reading only when it is plainly a journal file of this user's: a
// regular file (looked at before it is opened, so that no FIFO or device is ever opened), of mode 0600,
// of a sane size. Anything else is told and left alone.
Fd OpenJournalFile(int folder, const std::string& name, const std::string& path, JournalReplay& replay) {
    struct stat info {};
    if (fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        return Fd(); // gone meanwhile
    }
    if (!S_ISREG(info.st_mode)) {
        Skip(replay, path, JournalSkip::NotAFile);
        return Fd();
    }
    Fd fd(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd || fstat(fd.Get(), &info) != 0) {
        Skip(replay, path, fd || errno != ELOOP ? JournalSkip::Unreadable : JournalSkip::NotAFile);
        return Fd();
    }
    std::optional<JournalSkip> reason;
    if (!S_ISREG(info.st_mode)) {
        reason = JournalSkip::NotAFile;
    } else if (info.st_uid != geteuid()) {
        reason = JournalSkip::NotOwned;
    } else if ((info.st_mode & 07777) != 0600) {
        reason = JournalSkip::NotPrivate;
    } else if (static_cast<uint64_t>(info.st_size) > kMaxJournalBytes) {
        reason = JournalSkip::TooLarge;
    }
    if (reason) {
        Skip(replay, path, *reason);
        return Fd();
    }
    return fd;
}

// Locked, so that no running program holds it, and still the file of that name.
bool LockFree(int folder, const std::string& name, const Fd& fd) {
    struct stat opened {};
    struct stat named {};
    return flock(fd.Get(), LOCK_EX | LOCK_NB) == 0 && fstat(fd.Get(), &opened) == 0 &&
           fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

std::optional<std::string> ReadBounded(int fd) {
    std::string bytes;
    char buffer[65536];
    while (bytes.size() <= kMaxJournalBytes) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return std::nullopt;
        }
        if (got == 0) {
            return bytes;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    return std::nullopt;
}

// A journal being written when its program ended: no rename was made after it, so it goes.
void RemoveAbandoned(int folder, const std::string& name, const std::string& path, JournalReplay& replay) {
    const Fd fd = OpenJournalFile(folder, name, path, replay);
    if (fd && LockFree(folder, name, fd)) {
        unlinkat(folder, name.c_str(), 0);
    }
}

// Undoes the renames of one journal; what cannot be undone yet is left in it.
void ReplayJournal(int folder, const std::string& name, const std::string& path, JournalReplay& replay) {
    const Fd fd = OpenJournalFile(folder, name, path, replay);
    if (!fd || !LockFree(folder, name, fd)) {
        return; // not ours to read, or a running program's
    }
    const std::optional<std::string> bytes = ReadBounded(fd.Get());
    size_t damaged = 0;
    const auto entries = bytes ? ParseJournal(*bytes, &damaged) : std::nullopt;
    if (!entries) {
        Skip(replay, path, bytes ? JournalSkip::UnknownFormat : JournalSkip::Unreadable);
        return;
    }
    if (damaged > 0) {
        Skip(replay, path, JournalSkip::PartlyRead);
    }
    // The last renamed first: a title may be another video's own name, freed only by that video's
    // return. A thumbnail without identity waits for its video.
    std::vector<size_t> order;
    for (size_t i = entries->size(); i-- > 0;) {
        order.push_back(i);
    }
    std::stable_partition(order.begin(), order.end(), [&](size_t i) {
        return (*entries)[i].identity || !EndsWithNoCase((*entries)[i].hostPath, ".THM");
    });
    std::set<std::string> videosBack;
    std::vector<Outcome> outcomes(entries->size(), Outcome::Kept);
    for (size_t i : order) {
        const JournalEntry& entry = (*entries)[i];
        outcomes[i] = ReplayEntry(entry, videosBack);
        switch (outcomes[i]) {
        case Outcome::Restored:
            ++replay.restored;
            if (!EndsWithNoCase(entry.hostPath, ".THM")) {
                videosBack.insert(entry.hostPath.substr(0, entry.hostPath.size() - 4));
            }
            break;
        case Outcome::Blocked:
            replay.blocked.push_back(entry);
            break;
        case Outcome::NotOwnName:
            replay.dropped.push_back({entry, EntryDrop::NotOwnName});
            break;
        case Outcome::Changed:
            replay.dropped.push_back({entry, EntryDrop::Changed});
            break;
        case Outcome::Kept:
        case Outcome::Gone:
            break;
        }
    }
    std::vector<JournalEntry> kept;
    for (size_t i = 0; i < entries->size(); ++i) {
        if (outcomes[i] == Outcome::Kept) {
            kept.push_back((*entries)[i]);
        }
    }
    if (kept.empty()) {
        unlinkat(folder, name.c_str(), 0);
    } else if (const int replaced = journalfiles::ReplaceFile(path, FormatJournal(kept)); replaced >= 0) {
        close(replaced);
    }
}

} // namespace

JournalReplay ReplayRenameJournals() {
    JournalReplay replay;
    const std::string folderPath = JournalFolder();
    const Fd folder(open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    const int listed = folder ? dup(folder.Get()) : -1;
    DIR* listing = listed >= 0 ? fdopendir(listed) : nullptr;
    if (listing == nullptr) {
        if (listed >= 0) {
            close(listed);
        }
        return replay;
    }
    std::vector<std::string> journals;
    std::vector<std::string> abandoned;
    while (const dirent* entry = readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name.starts_with(journalfiles::kPrefix)) {
            journals.emplace_back(name);
        } else if (name.starts_with(journalfiles::kTemporaryPrefix)) {
            abandoned.emplace_back(name);
        }
    }
    closedir(listing);
    std::sort(journals.begin(), journals.end());
    std::sort(abandoned.begin(), abandoned.end());
    for (const std::string& name : abandoned) {
        RemoveAbandoned(folder.Get(), name, folderPath + "/" + name, replay);
    }
    for (const std::string& name : journals) {
        ReplayJournal(folder.Get(), name, folderPath + "/" + name, replay);
    }
    return replay;
}
