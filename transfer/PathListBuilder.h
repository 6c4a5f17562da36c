#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

/// A path list that grows as its entries come, so that no entry is ever cut or written past an end.
/// Each video brings the .THM thumbnail beside it along: the thumbnails are added after all the
/// entries, last found first, each once.
class PathListBuilder {
public:
    /// Appends a path. When it ends in ".mp4" in any case, a file of the same stem with ".THM" beside
    /// it becomes a companion, and the entry ends in ".MP4". Where letter case tells names apart, an
    /// entry keeps its own ending when ".MP4" would name another file, and a thumbnail whose stem
    /// another video has in exactly its case stays with that video. An empty path, or one longer than
    /// a path may be, is left out. Returns whether the path was added.
    bool AddWithCompanion(std::string_view path);

    /// Appends the companions that the list does not hold yet, whatever the letter case it holds them
    /// in, so that a thumbnail selected or dropped itself is listed once.
    void AddCompanions();

    /// The list, ended by its final NUL; two NULs when it holds nothing.
    std::string Finish() const;

    size_t EntryCount() const { return m_count; }
    /// Whether an entry equals `path` without regard to the case of ASCII letters (double-byte
    /// characters compare exactly). Unlike PathListContains, which compares bytes, this is the lookup
    /// that keeps a thumbnail from being listed twice.
    bool ContainsNoCase(std::string_view path) const;

private:
    void Append(std::string entry);

    std::string m_entries;
    size_t m_count = 0;
    std::unordered_set<std::string> m_folded; ///< every entry with its letters folded, for the lookup
    std::vector<std::string> m_companions;    ///< in the order found
};
