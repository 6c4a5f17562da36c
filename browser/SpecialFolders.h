#pragma once

#include "browser/IdLists.h"

#include <array>
#include <string>
#include <string_view>

/// One row of the special folder table: the name shown and typed for a folder (in the ANSI code page),
/// its CSIDL, and its absolute list (nullptr when the system has no such folder).
struct SpecialFolderEntry {
    std::string name;
    int csidl = 0;
    LPITEMIDLIST idList = nullptr;
};

/// Eleven rows in matching and naming order, the desktop first, then a row with an empty name.
using SpecialFolderTable = std::array<SpecialFolderEntry, 12>;

/// The table with every row's list obtained: the desktop's is the empty list, the others come from
/// SHGetSpecialFolderLocation and stay nullptr when the system cannot supply them.
SpecialFolderTable MakeSpecialFolderTable(IMalloc* malloc);
/// Frees every row's list and leaves it nullptr.
void FreeSpecialFolderTable(IMalloc* malloc, SpecialFolderTable& table);

/// Name of the desktop row ("デスクトップ" in the ANSI code page).
std::string DesktopFolderName();

/// True when `ansi` is the name of one of the table's rows (whether or not the system has the folder).
bool IsSpecialFolderName(std::string_view ansi);
