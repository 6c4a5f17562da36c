#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

// Names given to copies: the shell's collision names and the temporary name a file is written under.
namespace platform::host {

/// The `n`-th collision name (n >= 1): "x - コピー.ext", then "x - コピー (2).ext", ... A folder, and a
/// name whose only dot leads it, keep the whole name before the suffix.
std::string CollisionName(std::string_view name, bool isFolder, unsigned n);

/// A name for a file being written that no user would choose and no listing shows, fresh for each
/// call in this process; creating it exclusively still guards against a leftover of another run.
std::string TemporaryName();

/// True for a name that TemporaryName() of some process could have given, exactly: the prefix, the
/// process number and the counter as decimal numbers without leading zeros, the suffix. A name that
/// merely looks alike (".kolva-copy-notes.part") is a user's.
bool IsTemporaryName(std::string_view name);
/// The process number in such a name; nullopt for any other name.
std::optional<long> ProcessOfTemporaryName(std::string_view name);

/// True for a name this process's TemporaryName() gives: a copy of ours is being written under it.
bool IsOwnTemporaryName(std::string_view name);

/// The names of one destination folder, folded, so that "does it exist" ignores case without reading
/// the folder again for every file copied into it.
class DestinationNames {
public:
    /// `known_empty`: a folder this copy has just made, which needs no reading.
    DestinationNames(std::string folder, bool knownEmpty);

    /// `name` itself when no entry bears it in any case, else the first free collision name when
    /// `renameOnCollision`, else nullopt.
    std::optional<std::string> Choose(std::string_view name, bool isFolder, bool renameOnCollision);
    /// Records a name that now exists there.
    void Add(std::string_view name);

private:
    bool Taken(std::string_view name);

    std::string m_folder;
    bool m_loaded;
    std::unordered_set<std::string> m_folded;
};

} // namespace platform::host
