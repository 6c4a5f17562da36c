#pragma once

#include "platform/shell/Malloc.h"
#include "platform/shell/ShellTypes.h"

#include <memory>

// Byte-level operations on item identifier lists. Every list these create comes from the given
// allocator and belongs to the caller.
using platform::IMalloc;
using platform::LPCITEMIDLIST;
using platform::LPITEMIDLIST;

/// The last item of a list; the list itself when it is empty.
LPITEMIDLIST FindLastId(LPCITEMIDLIST list);
/// Size in bytes, the 2-byte terminator included.
unsigned GetIdListSize(LPCITEMIDLIST list);
/// A byte-for-byte copy.
LPITEMIDLIST CopyIdList(IMalloc* malloc, LPCITEMIDLIST list);
/// 0 when the bytes are identical, otherwise a signed difference of the first differing byte or size.
int CompareIdLists(LPCITEMIDLIST a, LPCITEMIDLIST b);
/// The parent's items followed by the child's.
LPITEMIDLIST ConcatIdLists(IMalloc* malloc, LPCITEMIDLIST parent, LPCITEMIDLIST child);
/// The list of the parent location: the bytes before the last item and a terminator. The empty list
/// for a one-item list or for the empty list itself.
LPITEMIDLIST CopyParentIdList(IMalloc* malloc, LPCITEMIDLIST list);

/// Frees a list through the allocator it came from.
struct IdListDeleter {
    IMalloc* malloc = platform::SHGetMalloc();
    void operator()(platform::ITEMIDLIST* list) const { malloc->Free(list); }
};
/// An owned identifier list.
using IdListPtr = std::unique_ptr<platform::ITEMIDLIST, IdListDeleter>;
