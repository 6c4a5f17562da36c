#pragma once

#include "browser/ListItemData.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the details view shows of an item beside its text: its size, its type and when it was last
// changed. Texts are in the ANSI code page.

/// The columns of the details view, in their order.
enum class DetailsColumn : int { Name = 0, Size = 1, Type = 2, Modified = 3 };
constexpr int kDetailsColumnCount = 4;

struct ItemDetails {
    std::optional<uint64_t> size;    ///< files only; folders and drives show none
    std::optional<int64_t> modified; ///< seconds since the epoch; none for virtual items and drives
    std::string typeName;
};

/// The details of a listed item, from its parsing name and flags: a file's size and time are read
/// from the file system (never its contents), its type follows from its extension.
ItemDetails ReadItemDetails(const ListItemData& item);

/// The type of an item as the list names it: "ファイル フォルダ", a drive's type, "システム フォルダ"
/// for a virtual folder, "MP4 ファイル" for a file by its extension, "ファイル" without one.
std::string ItemTypeName(const ListItemData& item);

/// A size in whole kilobytes rounded up, with thousands separators: "0 KB", "1 KB", "1,024 KB".
std::string FormatItemSize(uint64_t bytes);

/// A local time as "2026/12/18 1:34".
std::string FormatItemTime(int64_t seconds);

/// The order of `rows` sorted by a column: names as the list orders them (case ignored), sizes with
/// the folders first, types by their text, times oldest first; ties by name. Descending is that order
/// turned round.
std::vector<size_t> SortedRowOrder(const std::vector<ListRow>& rows, DetailsColumn column, bool descending);
