/*
 * Renames files within one folder by host path, using folder facts cached per location string, and
 * falls back to platform::RenameNoReplace when the short way does not apply. SplitLocation turns a
 * location into a cached folder and a host name, and Entry and Rename both build on it. Prepare
 * empties the cache and reads the names of folders that tell case apart; without it Rename still
 * works, but such folders take the general way.
 */
#include "transfer/HostRenames.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/linux/FolderIndex.h"
#include "platform/linux/MoveNoReplace.h"
#include "platform/linux/ResolvedPath.h"
#include "psp/PathHelpers.h"
#include "psp/VideoTitle.h"

#include <dirent.h>
#include <memory>
#include <utility>

namespace {

using platform::host::JoinHostPath;

// Clears the names first, so a folder that cannot be opened leaves an empty set and false, and its
// `read` flag stays unset.
bool ReadNames(const std::string& folder, platform::host::FoldedNames& names) {
    names.Clear();
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..") {
            names.Add(name);
        }
    }
    closedir(dir);
    return true;
}

} // namespace

void HostRenames::Prepare(const std::vector<PlannedRename>& batch) {
    // Split pointers lead into this map, so none may be kept across a Prepare.
    m_folders.clear();
    for (const PlannedRename& rename : batch) {
        for (std::string_view location : {rename.from, rename.to}) {
            const auto split = SplitLocation(location);
            // Where the file system ignores case it refuses a taken name in any spelling itself,
            // so no names are read. The `read` test keeps a folder shared by thousands of renames
            // from being listed again.
            if (split && !split->folder->ignoresCase && !split->folder->read) {
                split->folder->read = ReadNames(split->folder->host, split->folder->names);
            }
        }
    }
}

std::optional<HostRenames::Split> HostRenames::SplitLocation(std::string_view location) {
    const auto nameOffset = static_cast<size_t>(FindLastSeparator(location));
    // Offset 0 means there is no separator, and an offset at the end means there is no name after
    // it. "P:\V\a.MP4" gives 5: the folder becomes "P:\V" and the name "a.MP4".
    if (nameOffset == 0 || nameOffset == location.size()) {
        return std::nullopt;
    }
    // "X:\" keeps its backslash; any other folder drops it.
    std::string_view folderLocation = location.substr(0, nameOffset);
    if (folderLocation.size() > 3) {
        folderLocation.remove_suffix(1);
    }
    auto found = m_folders.find(folderLocation);
    if (found == m_folders.end()) {
        std::optional<Folder> folder;
        const auto resolved = platform::host::ResolveLocation(folderLocation);
        if (resolved && resolved->exists) {
            folder.emplace();
            folder->host = resolved->path;
            folder->ignoresCase = platform::host::FolderIndex::Shared().IgnoresCase(resolved->path);
        }
        // A folder that did not resolve is stored too, as nullopt, so it is not looked up again
        // before the next Prepare.
        found = m_folders.emplace(std::string(folderLocation), std::move(folder)).first;
    }
    std::optional<std::string> hostName = platform::AnsiToHost(location.substr(nameOffset));
    if (!found->second || !hostName || hostName->find('/') != std::string::npos) {
        return std::nullopt;
    }
    // std::map does not move its elements on insertion, so this pointer stays good when a second
    // location is split and adds a folder.
    return Split{&*found->second, std::move(*hostName)};
}

std::optional<std::string> HostRenames::StoredName(const Folder& folder, const std::string& hostName) {
    if (folder.read) {
        return folder.names.Find(hostName);
    }
    return platform::host::FolderIndex::Shared().Find(folder.host, hostName);
}

std::optional<JournalEntry> HostRenames::Entry(std::string_view from, std::string_view to) {
    auto source = SplitLocation(from);
    auto target = SplitLocation(to);
    if (!source || !target) {
        // The general way: each location resolved from its drive.
        auto resolvedSource = platform::host::ResolveLocation(from);
        auto resolvedTarget = platform::host::ResolveLocation(to);
        if (!resolvedSource || !resolvedTarget || resolvedTarget->givenName.empty()) {
            return std::nullopt;
        }
        return JournalEntry{resolvedSource->path,
                            JoinHostPath(resolvedTarget->folder, resolvedTarget->givenName)};
    }
    // A name not found in the folder goes into the entry as written.
    const std::string stored = StoredName(*source->folder, source->hostName).value_or(source->hostName);
    return JournalEntry{JoinHostPath(source->folder->host, stored),
                        JoinHostPath(target->folder->host, target->hostName)};
}

bool HostRenames::Rename(std::string_view from, std::string_view to) {
    const auto source = SplitLocation(from);
    const auto target = SplitLocation(to);
    // Folders are compared by cache element, so one folder spelled in two ways counts as two and
    // takes the general way.
    if (!source || !target || source->folder != target->folder ||
        !platform::IsValidNewName(target->hostName) || source->hostName == target->hostName) {
        return platform::RenameNoReplace(from, to);
    }
    Folder& folder = *source->folder;
    if (!folder.ignoresCase) {
        // A name taken in another spelling may block the rename, as it would on Windows, or be the
        // source itself stored under another spelling: the general way tells which. A source not
        // stored under its name as written fails the move below, and takes the general way too.
        if (!folder.read || folder.names.Find(target->hostName)) {
            return platform::RenameNoReplace(from, to);
        }
    }
    const std::string sourcePath = JoinHostPath(folder.host, source->hostName);
    const std::string targetPath = JoinHostPath(folder.host, target->hostName);
    if (platform::host::MoveNoReplace(sourcePath, targetPath) != 0) {
        // Until the next Prepare, later renames in a folder that tells case apart now take the
        // general way as well.
        folder.read = false; // the folder is not as it was read
        return platform::RenameNoReplace(from, to);
    }
    if (folder.read) {
        // Later renames of the batch are checked against these names: after "a" becomes "b", "c"
        // may become "a", but no longer "B".
        folder.names.Remove(source->hostName);
        folder.names.Add(target->hostName);
    }
    return true;
}

VideoRenameOperations HostRenameOperations() {
    // The lambdas share this object, so the folders taken in by the last one serve the renames of
    // the second.
    auto host = std::make_shared<HostRenames>();
    return {[](std::string_view path) { return ReadVideoTitle(path); },
            [host](std::string_view from, std::string_view to) { return host->Rename(from, to); },
            [host](const std::vector<PlannedRename>& batch) {
                host->Prepare(batch);
                return true;
            }};
}
