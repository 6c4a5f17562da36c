#pragma once

#include "platform/linux/CopyScan.h"
#include "platform/linux/FileCopier.h"

#include <optional>
#include <string>

namespace platform::host {

/// Copies a planned entry: a file, a folder with all it holds, or a symbolic link as a link.
class TreeCopier {
public:
    TreeCopier(OperationContext& context, FileCopier& files) : m_context(context), m_files(files) {}

    /// Copies `plan` into `folder`; the name it was given there, or nullopt when it was not copied
    /// (a folder is given its name as soon as it is made, even when some of its contents fail).
    std::optional<std::string> CopyEntry(const PlannedEntry& plan, const std::string& folder,
                                         DestinationNames& names, EntryResult& result);

private:
    std::optional<std::string> CopyFolder(const std::string& source, const std::string& name,
                                          const std::string& folder, DestinationNames& names,
                                          EntryResult& result);
    std::optional<std::string> CopySymlink(const std::string& source, const std::string& name,
                                           const std::string& folder, DestinationNames& names,
                                           EntryResult& result);
    void CopyChildren(const std::string& source, const std::string& name, const std::string& destination,
                      EntryResult& result);

    OperationContext& m_context;
    FileCopier& m_files;
    const PlannedEntry* m_plan = nullptr;
};

} // namespace platform::host
