#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// One title rename on the host: the video's or thumbnail's own path and the title path it was given.
struct JournalEntry {
    std::string hostPath;
    std::string titlePath;
    bool operator==(const JournalEntry&) const = default;
};

/// Where the journals are kept: $XDG_STATE_HOME/kolva, ~/.local/state/kolva by default.
std::string JournalFolder();

/// The record of the title renames that this program has made and not yet undone. A PSP does not list
/// a video under any other name than its own, so a program that is killed, or a machine that loses
/// power, while titles are out must not leave them behind: the journal is on disk before the first
/// rename, and the next start puts the names back. The file stays locked while it is in use, so that
/// a second program never replays the renames of one that is still running.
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

/// What the replay of the journals left behind did.
struct JournalReplay {
    size_t restored = 0;
    /// Left under their titles because a file of the own name exists again.
    std::vector<JournalEntry> blocked;
};

/// Replays every journal that no running program holds, each file under its title given its own name
/// back, the last renamed first. A file no longer there is passed over; an entry whose folder is
/// missing (the stick is not in) stays in the journal for the next start.
JournalReplay ReplayRenameJournals();

/// The journal's bytes: a header line, then each entry's two paths, each ended by a NUL.
std::string FormatJournal(const std::vector<JournalEntry>& entries);
/// The entries of journal bytes; nullopt without the header. An entry cut short is left out.
std::optional<std::vector<JournalEntry>> ParseJournal(std::string_view bytes);
