#pragma once

#include "platform/linux/CopyScan.h"
#include "platform/linux/FileCopier.h"
#include "platform/linux/MovedSources.h"

#include <optional>
#include <string>

namespace platform::host {

/// Copies a planned entry: a file, a folder with all it holds, or a symbolic link as a link. Below the
/// entry the walk goes through the folders it has opened, never following a link: a folder swapped
/// for a link while the copy runs is copied as the link, and what a folder held is read from that
/// folder even when its path has come to lead elsewhere.
class TreeCopier {
public:
    TreeCopier(OperationContext& context, FileCopier& files) : m_context(context), m_files(files) {}

    /// Notes every source copied into `copied` (a move deletes only those); null notes nothing.
    void RecordInto(CopiedSources* copied) { m_copied = copied; }

    /// Copies `plan` into `folder`; the name it was given there, or nullopt when it was not copied
    /// (a folder is given its name as soon as it is made, even when some of its contents fail).
    std::optional<std::string> CopyEntry(const PlannedEntry& plan, const std::string& folder,
                                         DestinationNames& names, EntryResult& result);

private:
    /// A source as the walk reaches it.
    struct Source {
        int folderFd;     ///< the open folder that holds it (AT_FDCWD for the entry itself)
        std::string at;   ///< its name there (the entry's whole path)
        std::string path; ///< its path as the scan wrote it, for the plan's exclusions
        std::string name; ///< its name, for messages and for the copy
    };

    std::optional<std::string> CopyFolder(const Source& source, const std::string& folder,
                                          DestinationNames& names, EntryResult& result);
    std::optional<std::string> CopySymlink(const Source& source, const std::string& folder,
                                           DestinationNames& names, EntryResult& result);
    /// A folder that turned out to be something else when opened (`openError`), copied as what it is
    /// now.
    std::optional<std::string> CopyAsFound(const Source& source, const std::string& folder,
                                           DestinationNames& names, int openError, EntryResult& result);
    void CopyChildren(int folderFd, const Source& source, const std::string& destination,
                      EntryResult& result);

    void Record(const std::string& path, const struct stat& info);

    OperationContext& m_context;
    FileCopier& m_files;
    const PlannedEntry* m_plan = nullptr;
    CopiedSources* m_copied = nullptr;
};

} // namespace platform::host
