#pragma once

#include "browser/IdLists.h"
#include "browser/SpecialFolders.h"
#include "platform/shell/ShellFolder.h"

#include <string>

// Conversions between identifier lists and location strings.

/// A new absolute list for a location string, or nullptr (also for the empty string and for a string
/// longer than 259 characters, which is refused rather than cut).
LPITEMIDLIST ParseLocation(platform::IShellFolder* desktop, std::string location);

/// The location string of an absolute list: the name of the first special folder row whose list is
/// byte-equal, else the file-system path, else the empty string.
std::string GetLocationName(const SpecialFolderEntry* specialFolders, LPCITEMIDLIST list);

/// A name that GetDisplayNameOf returned for `child`, as a location string. Frees a STRRET_WSTR's
/// string. Empty when the name cannot be represented exactly in the ANSI code page or would not fit in
/// 259 bytes: such a name would denote another file.
std::string GetChildPath(IMalloc* malloc, LPCITEMIDLIST child, platform::STRRET& name);
