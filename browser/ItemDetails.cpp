/*
 * Supplies the type, size and time columns of the details view and the row order for sorting by
 * them. ReadItemDetails asks the host file system for one item's facts, and the two format
 * functions turn the raw numbers into text. SortedRowOrder leaves the rows alone and returns their
 * indexes, using the list's own name order both as a column and to settle ties in the others.
 */
#include "browser/ItemDetails.h"

#include "browser/ItemOrder.h"
#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Utf8.h"
#include "platform/Volumes.h"
#include "psp/PathHelpers.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <numeric>
#include <sys/stat.h>

namespace {

// The rank of each row's text in the list's own order.
std::vector<size_t> NameRanks(const std::vector<ListRow>& rows) {
    TextSorter sorter;
    for (size_t row = 0; row < rows.size(); ++row) {
        sorter.Add(row, rows[row].text);
    }
    std::vector<size_t> ranks(rows.size());
    const std::vector<size_t> order = sorter.Order();
    // Turns the order around: if it is 2, 0, 1, then row 2 gets rank 0, row 0 rank 1 and row 1
    // rank 2. Comparing two names later costs only two lookups.
    for (size_t rank = 0; rank < order.size(); ++rank) {
        ranks[order[rank]] = rank;
    }
    return ranks;
}

} // namespace

std::string ItemTypeName(const ListItemData& item) {
    const std::string& name = item.parsingName;
    // Tested ahead of the flags, so a drive gets its drive type whatever they say.
    if (IsDriveRoot(name) == 1) {
        return platform::GetDriveTypeName(name);
    }
    if ((item.flags & LIDF_FILESYSTEM) == 0) {
        return platform::Ansi("システム フォルダ");
    }
    if ((item.flags & LIDF_FOLDER) != 0) {
        return platform::Ansi("ファイル フォルダ");
    }
    // A '.' is never the second byte of a double-byte character, so the last one ends the name proper.
    const std::string_view last = std::string_view(name).substr(static_cast<size_t>(FindLastSeparator(name)));
    const size_t dot = last.rfind('.');
    // A name without a dot, or with nothing after its last one, gets the plain file type.
    if (dot == std::string_view::npos || dot + 1 == last.size()) {
        return platform::Ansi("ファイル");
    }
    std::string extension(last.substr(dot + 1));
    // Other extensions keep their case, because a byte in the range a to z may be the second half
    // of a double-byte character there.
    if (platform::utf8::IsAscii(extension)) {
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    }
    return extension + platform::Ansi(" ファイル");
}

ItemDetails ReadItemDetails(const ListItemData& item) {
    ItemDetails details;
    details.typeName = ItemTypeName(item);
    // Such items have a type name only; size and time keep their defaults, as they do when the
    // lookup below fails.
    if ((item.flags & LIDF_FILESYSTEM) == 0 || IsDriveRoot(item.parsingName) == 1) {
        return details;
    }
    const std::optional<std::string> host = platform::ToHostPath(item.parsingName);
    struct stat facts {};
    // A link is followed to its target first; if that is gone, the facts of the link itself are
    // used.
    if (!host || (::stat(host->c_str(), &facts) != 0 && ::lstat(host->c_str(), &facts) != 0)) {
        return details;
    }
    details.modified = static_cast<int64_t>(facts.st_mtim.tv_sec);
    if ((item.flags & LIDF_FOLDER) == 0) {
        details.size = static_cast<uint64_t>(facts.st_size);
    }
    return details;
}

std::string FormatItemSize(uint64_t bytes) {
    // Rounds up without adding to bytes, which could overflow near the top of the range: 0 gives
    // 0, 1 gives 1 and 1025 gives 2.
    const uint64_t kilobytes = bytes / 1024 + (bytes % 1024 != 0 ? 1 : 0);
    std::string digits = std::to_string(kilobytes);
    // Works from the right, so positions still to come do not shift: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits + " KB";
}

std::string FormatItemTime(int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    // Fails when the year does not fit the structure; the text is then empty.
    if (::localtime_r(&time, &local) == nullptr) {
        return {};
    }
    char text[32];
    // The hour has no leading zero while the minutes do, as in 9:05.
    std::snprintf(text, sizeof(text), "%04d/%02d/%02d %d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min);
    return text;
}

std::vector<size_t> SortedRowOrder(const std::vector<ListRow>& rows, DetailsColumn column, bool descending) {
    const std::vector<size_t> nameRank = NameRanks(rows);
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto byName = [&](size_t a, size_t b) { return nameRank[a] < nameRank[b]; };
    if (column == DetailsColumn::Name) {
        std::sort(order.begin(), order.end(), byName);
    } else {
        // Read once per row up front, since the comparison runs many times per row and must not go
        // to the disk. Sorting by name skips this entirely.
        std::vector<ItemDetails> details;
        details.reserve(rows.size());
        for (const ListRow& row : rows) {
            details.push_back(ReadItemDetails(row.data));
        }
        // Types are few: each distinct one gets its place among the others once.
        std::map<std::string, size_t> typeRank;
        if (column == DetailsColumn::Type) {
            std::vector<std::string> types;
            for (const ItemDetails& item : details) {
                types.push_back(item.typeName);
            }
            // Types that the list's order treats as equal are separated by their bytes, so
            // identical strings end up side by side, as unique requires.
            std::sort(types.begin(), types.end(), [](const std::string& a, const std::string& b) {
                return ItemTextLess(a, b) || (!ItemTextLess(b, a) && a < b);
            });
            types.erase(std::unique(types.begin(), types.end()), types.end());
            for (size_t rank = 0; rank < types.size(); ++rank) {
                typeRank.emplace(types[rank], rank);
            }
        }
        std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            const ItemDetails& x = details[a];
            const ItemDetails& y = details[b];
            switch (column) {
            case DetailsColumn::Size:
                if (x.size != y.size) {
                    return x.size < y.size; // no size (a folder) before any size
                }
                break;
            case DetailsColumn::Type:
                if (x.typeName != y.typeName) {
                    // Each type name was entered in the map above, so the lookup finds it and adds
                    // nothing.
                    return typeRank[x.typeName] < typeRank[y.typeName];
                }
                break;
            case DetailsColumn::Modified:
                if (x.modified != y.modified) {
                    return x.modified < y.modified;
                }
                break;
            case DetailsColumn::Name:
                break;
            }
            // Equal values fall back to the name rank, which gives the rows a definite order
            // although the sort is not stable.
            return byName(a, b);
        });
    }
    // Reversing the finished order turns the ties around too: files of equal size then run
    // backwards by name.
    if (descending) {
        std::reverse(order.begin(), order.end());
    }
    return order;
}
