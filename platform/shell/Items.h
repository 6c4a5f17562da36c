#pragma once

#include "platform/shell/ShellTypes.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Our own item bytes: cb (2 bytes), kind (1), a kind-specific byte, then a payload of ANSI text.
// The desktop is the empty list; a folder on a drive is Computer, the drive, then one item per name.
namespace platform::shell {

enum class ItemKind : uint8_t {
    Virtual = 1,      ///< byte: VirtualFolder
    Drive = 2,        ///< byte: the letter
    Entry = 3,        ///< byte: entry flags; payload: the name on disk
    DesktopEntry = 4, ///< a file or folder of the desktop folder; as Entry
    TrashEntry = 5,   ///< byte: entry flags; payload: location of the file in the trash, NUL, name shown
};

enum class VirtualFolder : uint8_t { Computer = 1, RecycleBin = 2, Network = 3, Documents = 4 };

constexpr uint8_t kEntryFolder = 0x1;

/// One decoded item; the views point into the list.
struct ItemView {
    ItemKind kind{};
    uint8_t byte = 0;
    std::string_view payload;
};

/// The item at `item`, or nullopt when its bytes are not one of ours.
std::optional<ItemView> ReadItem(const unsigned char* item);

/// Appends one item to the bytes of a list under construction (no terminator); false when the
/// payload is too long for a 16-bit size.
bool AppendItem(std::string& bytes, ItemKind kind, uint8_t byte, std::string_view payload);

/// A new list (SHGetMalloc) of the given item bytes with a terminator.
LPITEMIDLIST NewIdList(std::string_view itemBytes);
/// The item bytes of a list, terminator left off.
std::string_view ListBytes(LPCITEMIDLIST list);

/// Where an absolute list leads.
struct Place {
    enum class Type { Desktop, Computer, FileSystem, RecycleBin, Network };
    Type type = Type::Desktop;
    std::string location; ///< FileSystem: its location string ("X:\" for a drive root)
};

/// The place an absolute list names; nullopt for bytes that are not a list of ours.
std::optional<Place> ResolvePlace(LPCITEMIDLIST list);

/// `folder` + "\" + `name`, without doubling the backslash of a drive root.
std::string JoinLocation(std::string_view folder, std::string_view name);
/// The bytes JoinLocation puts between `folder` and a name: none after a drive root, else a backslash.
std::string_view LocationSeparator(std::string_view folder);

} // namespace platform::shell
