#pragma once

// The text of `kolva-cli ls`, kept apart from the command so that tests can check it line by line.

#include "browser/FolderListing.h"
#include "cli/OpenErrors.h"
#include "cli/TerminalText.h"
#include "platform/shell/Malloc.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace cli {

/// "folder,filesystem", "folder", "filesystem", or "-" for an item that is neither.
inline const char* FlagsWords(uint32_t flags) {
    const bool folder = (flags & LIDF_FOLDER) != 0;
    const bool fileSystem = (flags & LIDF_FILESYSTEM) != 0;
    if (folder && fileSystem) {
        return "folder,filesystem";
    }
    return folder ? "folder" : fileSystem ? "filesystem" : "-";
}

/// Appends "TEXT<TAB>PARSING NAME<TAB>FLAGS". The text may be a title read from a file, so its backslashes
/// are escaped as well; a parsing name keeps the separators of its location.
inline void AppendLsRow(std::string& out, const ListRow& row) {
    detail::AppendEscaped(out, row.text, true, false);
    out += '\t';
    detail::AppendEscaped(out, row.data.parsingName, false, false);
    out += '\t';
    out += FlagsWords(row.data.flags);
}

/// Why a location that could not be listed cannot be: the system's reason when its folder cannot be
/// opened, else what is wrong with it as a location.
inline std::string ListFailureReason(const std::string& location) {
    if (platform::DriveIndexOf(location) < 0) {
        return "no such folder on this system";
    }
    const int error = LocationOpenError(location, OpenAs::Folder);
    return error ? std::strerror(error) : "not a valid location";
}

/// What the browser window would list at `location` (what `argument` names; nullopt for a host path
/// on no drive), by the same navigation code: "location: L" and then one row per item in list order.
/// A location that cannot be listed gives status 2 and one line on the error stream that says why.
inline CommandOutput ListForOutput(const std::string& argument, const std::optional<std::string>& location) {
    CommandOutput output;
    if (!location) {
        output.status = 2;
        output.err = "kolva-cli: cannot list " + ArgumentForOutput(argument) + ": not on any drive\n";
        return output;
    }
    IMalloc* malloc = platform::SHGetMalloc();
    std::unique_ptr<platform::IShellFolder> desktop;
    platform::SHGetDesktopFolder(&desktop);
    SpecialFolderTable specialFolders = MakeSpecialFolderTable(malloc);
    {
        // The listing's lists go back to the allocator before the table's do.
        const BrowseContext context{malloc, desktop.get(), specialFolders.data()};
        const std::optional<FolderListing> listing = ListLocation(context, *location, std::string());
        if (!listing) {
            output.status = 2;
            output.err = "kolva-cli: cannot list " + ArgumentForOutput(argument) + ": " +
                         ListFailureReason(*location) + "\n";
        } else {
            // One buffer for the whole listing, written at once: its size is known but for escapes.
            size_t bytes = listing->location.size() + 16;
            for (const ListRow& row : listing->rows) {
                bytes += row.text.size() + row.data.parsingName.size() + 20;
            }
            output.out.reserve(bytes);
            output.out += "location: ";
            detail::AppendEscaped(output.out, listing->location, false, false);
            output.out += '\n';
            for (const ListRow& row : listing->rows) {
                AppendLsRow(output.out, row);
                output.out += '\n';
            }
        }
    }
    FreeSpecialFolderTable(malloc, specialFolders);
    return output;
}

} // namespace cli
