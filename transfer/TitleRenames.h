#pragma once

#include "psp/RenameList.h"
#include "transfer/RenameJournal.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

/// The PSP videos of a drag and their thumbnails, renamed to the videos' titles so that the receiving
/// program copies them under readable names. The names go back when the object is restored or
/// destroyed, on every way out; the journal covers a program that never gets that far.
class TitleRenames {
public:
    TitleRenames();
    ~TitleRenames();
    TitleRenames(TitleRenames&& other) noexcept;
    TitleRenames& operator=(TitleRenames&& other) noexcept;
    TitleRenames(const TitleRenames&) = delete;
    TitleRenames& operator=(const TitleRenames&) = delete;

    /// Renames as RenameVideosToTitles does, rewriting the path list (in a buffer of `capacity` bytes)
    /// in place, with the journal on disk before the first rename. Nothing is renamed when the journal
    /// cannot be written: the videos then leave under their own names.
    static TitleRenames Make(char* pathList, size_t capacity);
    static TitleRenames Make(char* pathList, size_t capacity, const VideoRenameOperations& operations);

    /// Puts every name back. A file that could not be given its name back (the stick was pulled out,
    /// or the name was taken meanwhile) stays in the journal for the next start; those are returned.
    std::vector<JournalEntry> Restore();
    bool Empty() const { return !m_list; }
    /// Each file now under its title, on the host.
    const std::vector<JournalEntry>& Entries() const { return m_entries; }

    /// Restores the renames of every object alive: the program is about to end.
    static void RestoreAll();

private:
    RenameListPtr m_list;
    std::vector<JournalEntry> m_entries;
    /// Each entry's rename as the list records it (own and title location), to tell it was put back.
    std::vector<std::pair<std::string, std::string>> m_locations;
    RenameJournal m_journal;
    VideoRenameOperations m_operations;
};
