#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct stat;

/// What tells a renamed file apart from another that later bears its name, taken before the rename.
struct FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
    uint32_t modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(const struct stat& info);

/// The identity of the regular file at a host path, the path's last name not followed; nullopt for
/// anything else.
std::optional<FileIdentity> IdentityOf(const std::string& hostPath);

/// One title rename on the host: the video's or thumbnail's own path and the title path it was given.
struct JournalEntry {
    std::string hostPath;
    std::string titlePath;
    /// The file's identity when it was renamed; nullopt in a journal of an earlier version.
    std::optional<FileIdentity> identity;
    bool operator==(const JournalEntry&) const = default;
};

/// Where the journals are kept: $XDG_STATE_HOME/kolva, ~/.local/state/kolva by default.
std::string JournalFolder();

/// The largest journal that is written or read: more than 25,000 renames of the longest paths a stick
/// has (an entry is two host paths and the identity). Anything larger is no journal of ours; a drag
/// that would need more leaves under the videos' own names.
constexpr size_t kMaxJournalBytes = size_t{16} << 20;

/// The record of the title renames that this program has made and not yet undone. A PSP does not list
/// a video under any other name than its own, so a program that is killed, or a machine that loses
/// power, while titles are out must not leave them behind: the journal is on disk before the first
/// rename, and the next start puts the names back. It holds only renames in force: a name put back
/// leaves it, and an empty one is removed. The file stays locked while it is in use, so that a second
/// program never replays the renames of one that is still running.
class RenameJournal {
public:
    RenameJournal() = default;
    ~RenameJournal();
    RenameJournal(RenameJournal&& other) noexcept;
    RenameJournal& operator=(RenameJournal&& other) noexcept;
    RenameJournal(const RenameJournal&) = delete;
    RenameJournal& operator=(const RenameJournal&) = delete;

    /// Records these renames in place of any recorded before; true once they are on disk. On failure
    /// the journal is as it was.
    bool Write(const std::vector<JournalEntry>& entries);
    /// Removes the journal once its renames have been undone.
    void Remove();
    bool IsWritten() const { return m_fd >= 0; }
    const std::string& Path() const { return m_path; }

private:
    int m_fd = -1; ///< open and locked while the journal exists
    std::string m_path;
};

/// Why a file in the journal folder was not read.
enum class JournalSkip {
    NotAFile,      ///< a link, a folder, a FIFO, a device
    NotOwned,      ///< another user's
    NotPrivate,    ///< readable or writable by others, or not by its owner: mode other than 0600
    TooLarge,      ///< larger than kMaxJournalBytes
    Unreadable,    ///< could not be opened or read
    UnknownFormat, ///< no header this program writes
    PartlyRead,    ///< read, but some of its entries were damaged
};

struct SkippedJournal {
    std::string path;
    JournalSkip reason;
};

/// Why an entry was dropped without its name being put back.
enum class EntryDrop {
    NotOwnName, ///< not a PSP video or thumbnail renamed within its folder: no rename of ours
    Changed,    ///< the file under the title is not the one that was renamed
};

struct DroppedEntry {
    JournalEntry entry;
    EntryDrop reason;
};

/// What the replay of the journals left behind did.
struct JournalReplay {
    size_t restored = 0;
    /// Left under their titles because a file of the own name exists again.
    std::vector<JournalEntry> blocked;
    /// Left as they are: the entry does not match the file, or is no rename this program makes.
    std::vector<DroppedEntry> dropped;
    /// Files of the journal folder that were not read (a journal held by a running program is not
    /// among them).
    std::vector<SkippedJournal> skipped;
};

/// Replays every journal that no running program holds, each file under its title given its own name
/// back, the last renamed first. Only the stick's own names come back: an entry acts only when both
/// names lie in one folder, the own name is a PSP video's or thumbnail's, and the file under the title
/// is still the one renamed (its identity, or for an entry of an earlier version the title it carries).
/// A file no longer there is passed over; an entry whose folder is missing (the stick is not in) stays
/// in the journal for the next start. Nothing in the journal folder can make it wait.
JournalReplay ReplayRenameJournals();

/// The journal's bytes: a header line, then for each entry its two paths and its identity, each ended
/// by a NUL.
std::string FormatJournal(const std::vector<JournalEntry>& entries);
/// The entries of journal bytes, of this version or the earlier one (without identities); nullopt
/// without a known header. An entry cut short or damaged is left out and counted in `damaged`.
std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view bytes, size_t* damaged = nullptr);
