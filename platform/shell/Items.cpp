/*
 * Builds and reads the bytes of identifier lists and turns an absolute list into a place.
 * AppendItem writes single items, NewIdList closes a run of them with a zero size, and ReadItem
 * decodes one. ResolvePlace lets the first item choose the root and joins the names after it into
 * a location string. The walks go by the size stated in each item and know no total length, so a
 * list must have its terminator.
 */
#include "platform/shell/Items.h"

#include "platform/shell/Malloc.h"
#include "platform/shell/UserDirs.h"

#include <cstring>

namespace platform::shell {

std::optional<ItemView> ReadItem(const unsigned char* item) {
    const uint16_t cb = ItemSize(item);
    // The size is tested first: a terminator has size 0 and is rejected before the kind byte,
    // which may lie beyond the list, is read.
    if (cb < 4 || item[2] < static_cast<uint8_t>(ItemKind::Virtual) ||
        item[2] > static_cast<uint8_t>(ItemKind::TrashEntry)) {
        return std::nullopt;
    }
    return ItemView{static_cast<ItemKind>(item[2]), item[3],
                    std::string_view(reinterpret_cast<const char*>(item) + 4, cb - 4u)};
}

bool AppendItem(std::string& bytes, ItemKind kind, uint8_t byte, std::string_view payload) {
    // The size field counts the 4 header bytes too. A payload of 65532 would make 65536, which
    // wraps to 0 and reads as a terminator.
    if (payload.size() > 0xFFFF - 4) {
        return false;
    }
    const auto cb = static_cast<uint16_t>(payload.size() + 4);
    // Low byte first: a payload of 300 bytes has size 304 (0x0130), stored as 0x30, 0x01.
    bytes.push_back(static_cast<char>(cb & 0xFF));
    bytes.push_back(static_cast<char>(cb >> 8));
    bytes.push_back(static_cast<char>(kind));
    bytes.push_back(static_cast<char>(byte));
    bytes.append(payload);
    return true;
}

LPITEMIDLIST NewIdList(std::string_view itemBytes) {
    auto* block = static_cast<unsigned char*>(SHGetMalloc()->Alloc(itemBytes.size() + 2));
    if (block != nullptr) {
        std::memcpy(block, itemBytes.data(), itemBytes.size());
        SetItemSize(block + itemBytes.size(), 0);
    }
    return reinterpret_cast<LPITEMIDLIST>(block);
}

// The view points into the list and is valid only as long as the list is.
std::string_view ListBytes(LPCITEMIDLIST list) {
    const unsigned char* start = IdBytes(list);
    const unsigned char* item = start;
    while (ItemSize(item) != 0) {
        item += ItemSize(item);
    }
    return std::string_view(reinterpret_cast<const char*>(start), static_cast<size_t>(item - start));
}

std::string_view LocationSeparator(std::string_view folder) {
    // Only a drive root ("X:\") ends in a backslash; a trail byte 0x5C elsewhere must not count.
    return folder.size() == 3 && folder[1] == ':' && folder[2] == '\\' ? std::string_view() : "\\";
}

std::string JoinLocation(std::string_view folder, std::string_view name) {
    const std::string_view separator = LocationSeparator(folder);
    std::string joined;
    joined.reserve(folder.size() + separator.size() + name.size());
    joined.append(folder).append(separator).append(name);
    return joined;
}

namespace {

// The first item decides the root; what follows can only be names below it.
std::optional<Place> ResolveFirst(const ItemView& first, const unsigned char*& next) {
    // `next` comes in at the second item and is moved past it only where that item is part of the
    // root, a drive or a trashed file. Otherwise it is left to the loop in ResolvePlace.
    switch (first.kind) {
    case ItemKind::Virtual:
        switch (static_cast<VirtualFolder>(first.byte)) {
        case VirtualFolder::Computer: {
            const std::optional<ItemView> drive = ReadItem(next);
            // Bytes that do not decode also end up here, but `next` stays on them, and
            // ResolvePlace then refuses the list because Computer is not a file-system place.
            if (!drive || ItemSize(next) == 0) {
                return Place{Place::Type::Computer, {}};
            }
            if (drive->kind != ItemKind::Drive || drive->byte < 'A' || drive->byte > 'Z') {
                return std::nullopt;
            }
            next += ItemSize(next);
            return Place{Place::Type::FileSystem, std::string{static_cast<char>(drive->byte), ':', '\\'}};
        }
        case VirtualFolder::RecycleBin: {
            if (ItemSize(next) == 0) {
                return Place{Place::Type::RecycleBin, {}};
            }
            const std::optional<ItemView> trashed = ReadItem(next);
            if (!trashed || trashed->kind != ItemKind::TrashEntry) {
                return std::nullopt;
            }
            next += ItemSize(next);
            const std::string_view payload = trashed->payload;
            // The part before the NUL is where the trashed file lies now, so entries after it lead
            // into a trashed folder.
            return Place{Place::Type::FileSystem, std::string(payload.substr(0, payload.find('\0')))};
        }
        case VirtualFolder::Network:
            return Place{Place::Type::Network, {}};
        case VirtualFolder::Documents: {
            // The list holds no path for Documents; it is looked up each time the list is
            // resolved.
            std::optional<std::string> documents = UserFolderLocation(UserFolder::Documents);
            if (!documents) {
                return std::nullopt;
            }
            return Place{Place::Type::FileSystem, std::move(*documents)};
        }
        }
        return std::nullopt;
    case ItemKind::DesktopEntry: {
        std::optional<std::string> desktop = UserFolderLocation(UserFolder::Desktop);
        if (!desktop) {
            return std::nullopt;
        }
        return Place{Place::Type::FileSystem, JoinLocation(*desktop, first.payload)};
    }
    // Drives, plain entries and trash entries have a meaning only below another item, so none can
    // begin an absolute list.
    default:
        return std::nullopt;
    }
}

} // namespace

std::optional<Place> ResolvePlace(LPCITEMIDLIST list) {
    const unsigned char* item = IdBytes(list);
    if (ItemSize(item) == 0) {
        return Place{Place::Type::Desktop, {}};
    }
    const std::optional<ItemView> first = ReadItem(item);
    if (!first) {
        return std::nullopt;
    }
    const unsigned char* next = item + ItemSize(item);
    std::optional<Place> place = ResolveFirst(*first, next);
    if (!place) {
        return std::nullopt;
    }
    // Computer, drive C, "A", "B" goes from "C:\" to "C:\A" to "C:\A\B". Anything but an entry, or
    // an item below a place without a location, makes the whole list invalid.
    while (ItemSize(next) != 0) {
        const std::optional<ItemView> entry = ReadItem(next);
        if (place->type != Place::Type::FileSystem || !entry || entry->kind != ItemKind::Entry) {
            return std::nullopt;
        }
        place->location = JoinLocation(place->location, entry->payload);
        next += ItemSize(next);
    }
    return place;
}

} // namespace platform::shell
