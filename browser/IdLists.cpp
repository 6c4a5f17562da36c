/*
 * Walks, compares and builds item lists, in which each item begins with its own size and a size of
 * zero ends the list. Nothing here checks bounds, so lists passed in must be terminated. The
 * functions that build a list return null when the allocation fails.
 */
#include "browser/IdLists.h"

#include <cstring>

using platform::IdBytes;
using platform::ItemSize;

LPITEMIDLIST FindLastId(LPCITEMIDLIST list) {
    const unsigned char* item = IdBytes(list);
    const unsigned char* last = item;
    while (ItemSize(item) != 0) {
        // Trails one item behind the walk, so it rests on the last real item when the terminator
        // is met.
        last = item;
        item += ItemSize(item);
    }
    return reinterpret_cast<LPITEMIDLIST>(const_cast<unsigned char*>(last));
}

unsigned GetIdListSize(LPCITEMIDLIST list) {
    const unsigned char* item = IdBytes(list);
    unsigned size = 0;
    while (ItemSize(item) != 0) {
        size += ItemSize(item);
        item += ItemSize(item);
    }
    return size + 2;
}

LPITEMIDLIST CopyIdList(IMalloc* malloc, LPCITEMIDLIST list) {
    const unsigned size = GetIdListSize(list);
    auto* copy = static_cast<unsigned char*>(malloc->Alloc(size));
    if (copy != nullptr) {
        std::memcpy(copy, list, size);
    }
    return reinterpret_cast<LPITEMIDLIST>(copy);
}

int CompareIdLists(LPCITEMIDLIST a, LPCITEMIDLIST b) {
    const unsigned char* itemA = IdBytes(a);
    const unsigned char* itemB = IdBytes(b);
    while (ItemSize(itemA) != 0) {
        const uint16_t cb = ItemSize(itemA);
        if (ItemSize(itemB) == 0 || ItemSize(itemB) != cb) {
            break;
        }
        for (uint16_t i = 0; i < cb; ++i) {
            if (itemA[i] != itemB[i]) {
                // Bytes are compared as unsigned values, the size field among them.
                return int{itemA[i]} - int{itemB[i]};
            }
        }
        itemA += cb;
        itemB += cb;
    }
    // Reached when the sizes differ or the first list ends: 20 against 14 gives 6, two terminators
    // give 0.
    return int{ItemSize(itemA)} - int{ItemSize(itemB)};
}

LPITEMIDLIST ConcatIdLists(IMalloc* malloc, LPCITEMIDLIST parent, LPCITEMIDLIST child) {
    const unsigned parentSize = GetIdListSize(parent);
    const unsigned childSize = GetIdListSize(child);
    // The parent's terminator is dropped and the child's kept: 22 and 16 bytes join into 36.
    auto* joined = static_cast<unsigned char*>(malloc->Alloc(parentSize + childSize - 2));
    if (joined != nullptr) {
        std::memcpy(joined, parent, parentSize - 2);
        std::memcpy(joined + parentSize - 2, child, childSize);
    }
    return reinterpret_cast<LPITEMIDLIST>(joined);
}

LPITEMIDLIST CopyParentIdList(IMalloc* malloc, LPCITEMIDLIST list) {
    // The offset of the last item is the length to keep; it is 0 for lists of one item or none.
    const auto keep = static_cast<size_t>(IdBytes(FindLastId(list)) - IdBytes(list));
    auto* parent = static_cast<unsigned char*>(malloc->Alloc(keep + 2));
    if (parent != nullptr) {
        std::memcpy(parent, list, keep);
        platform::SetItemSize(parent + keep, 0);
    }
    return reinterpret_cast<LPITEMIDLIST>(parent);
}
