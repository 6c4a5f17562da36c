#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

// What part of a file name its type, found from the name alone, can depend on. The shared MIME-info
// database matches names against glob patterns; those that begin with "*." look only at what follows
// some dot of the name, so for most names the part from the first dot on decides. Others ("Makefile",
// "README*", "*~") can look at the whole name. A cache of types keyed by this part asks the database
// once per kind of name rather than once per file.
namespace platform {

class NameTypeKeys {
public:
    /// Adds the patterns of a "globs2" file (lines of weight:type:pattern[:flags]).
    void AddGlobs2(std::string_view text);
    /// Without any patterns known the whole name is always the key.
    bool HasPatterns() const { return m_loaded; }

    /// The part of a host name (UTF-8) that decides its type: the name from its first dot on, or the
    /// whole name (marked with a leading '/', which no name holds) when a pattern that can look at more
    /// matches it, or when no patterns are known.
    std::string KeyOf(std::string_view name) const;

private:
    /// A pattern by what it compares: the whole name, its start, its end (ignoring case), or anything
    /// else through fnmatch().
    struct Pattern {
        enum class Kind { Literal, Prefix, Suffix, Glob } kind;
        std::string text;
        bool Matches(std::string_view name) const;
    };
    bool MatchesWholeNamePattern(std::string_view name) const;

    bool m_loaded = false;
    // Patterns that can look at more than the part from the first dot, by their first byte folded
    // to lower case; those that begin with a wildcard in the last slot.
    std::array<std::vector<Pattern>, 257> m_wholeNamePatterns;
};

} // namespace platform
