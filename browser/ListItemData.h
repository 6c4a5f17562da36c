#pragma once

#include "browser/IdLists.h"

#include <cstdint>
#include <string>
#include <utility>

constexpr uint32_t LIDF_FOLDER = 0x4;
constexpr uint32_t LIDF_FILESYSTEM = 0x8;

/// What a listed item stands for: its full parsing name (the location string a folder item opens),
/// its list relative to the listed folder, and LIDF_* flags. The record owns the list and frees it
/// with the allocator it came from, exactly once, when the record goes.
struct ListItemData {
    std::string parsingName;
    LPITEMIDLIST childIdList = nullptr;
    uint32_t flags = 0;
    IMalloc* malloc = platform::SHGetMalloc();

    ListItemData() = default;
    ListItemData(std::string name, LPITEMIDLIST child, uint32_t itemFlags, IMalloc* allocator)
        : parsingName(std::move(name)), childIdList(child), flags(itemFlags), malloc(allocator) {}
    ~ListItemData() { malloc->Free(childIdList); }
    ListItemData(ListItemData&& other) noexcept
        : parsingName(std::move(other.parsingName)), childIdList(std::exchange(other.childIdList, nullptr)),
          flags(other.flags), malloc(other.malloc) {}
    ListItemData& operator=(ListItemData&& other) noexcept {
        if (this != &other) {
            malloc->Free(childIdList);
            parsingName = std::move(other.parsingName);
            childIdList = std::exchange(other.childIdList, nullptr);
            flags = other.flags;
            malloc = other.malloc;
        }
        return *this;
    }
    ListItemData(const ListItemData&) = delete;
    ListItemData& operator=(const ListItemData&) = delete;
};

/// The icon of a row not looked up yet: a listing leaves icons to be looked up as rows are drawn.
constexpr int kIconNotLookedUp = -1;

/// One row of the list: the text and icon shown, and the item's record.
struct ListRow {
    std::string text;
    int image = kIconNotLookedUp; ///< index into the system image list
    ListItemData data;
};
