/*
 * Turns location strings into identifier lists and back, and reads the name a folder returned for
 * a child. A conversion that would change or cut a name yields null or an empty string instead,
 * because the result is used to find the item again.
 */
#include "browser/ShellNames.h"

#include "platform/CodePage.h"

#include <cstring>
#include <utility>

LPITEMIDLIST ParseLocation(platform::IShellFolder* desktop, std::string location) {
    if (location.empty() || desktop == nullptr) {
        return nullptr;
    }
    const std::optional<std::u16string> wide = platform::AnsiToWide(location);
    // The length is counted in UTF-16 units after conversion: 259 pass, 260 are refused.
    if (!wide || wide->size() >= platform::MAX_PATH) {
        return nullptr;
    }
    LPITEMIDLIST list = nullptr;
    if (desktop->ParseDisplayName(*wide, &list) != platform::S_OK) {
        platform::SHGetMalloc()->Free(list);
        return nullptr;
    }
    return list;
}

std::string GetLocationName(const SpecialFolderEntry* specialFolders, LPCITEMIDLIST list) {
    // The row with an empty name ends the table. A row without a list is passed over, since there
    // is nothing to compare.
    for (const SpecialFolderEntry* row = specialFolders; !row->name.empty(); ++row) {
        if (row->idList != nullptr && CompareIdLists(list, row->idList) == 0) {
            return row->name;
        }
    }
    char path[platform::MAX_PATH] = {};
    if (platform::SHGetPathFromIDListA(list, path)) {
        return path;
    }
    return {};
}

std::string GetChildPath(IMalloc* malloc, LPCITEMIDLIST child, platform::STRRET& name) {
    switch (name.uType) {
    case platform::STRRET::STRRET_WSTR: {
        std::string result;
        if (name.pOleStr != nullptr) {
            // Exact conversions only: a '?' put in for a character the code page lacks names another
            // file, and a cut name another path.
            const std::u16string_view wide(name.pOleStr);
            std::string ansi = platform::WideToAnsi(wide);
            if (platform::AnsiToWide(ansi) == std::u16string(wide) && ansi.size() < platform::MAX_PATH) {
                result = std::move(ansi);
            }
        }
        // Freed whether or not the name could be used, and cleared so that a second call with the
        // same STRRET does not touch the freed string.
        malloc->Free(name.pOleStr);
        name.pOleStr = nullptr;
        return result;
    }
    case platform::STRRET::STRRET_OFFSET: {
        // The string lies inside the child's first item; never read past it.
        const unsigned char* item = platform::IdBytes(child);
        const uint16_t cb = platform::ItemSize(item);
        // With an item of 20 bytes and an offset of 6, the text must end within the 14 bytes left;
        // an offset of 20 or more is outside the item.
        if (name.uOffset >= cb) {
            return {};
        }
        const auto* text = reinterpret_cast<const char*>(item) + name.uOffset;
        const size_t length = strnlen(text, cb - name.uOffset);
        // A length equal to the bytes left means that no terminator was found inside the item.
        if (length == cb - name.uOffset || length >= platform::MAX_PATH) {
            return {};
        }
        return std::string(text, length);
    }
    case platform::STRRET::STRRET_CSTR: {
        const size_t length = strnlen(name.cStr, platform::MAX_PATH);
        return length < platform::MAX_PATH ? std::string(name.cStr, length) : std::string();
    }
    default:
        return {};
    }
}
