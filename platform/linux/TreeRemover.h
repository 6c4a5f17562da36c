#pragma once

#include "platform/linux/ConfirmedItem.h"
#include "platform/linux/DeleteGuard.h"
#include "platform/linux/OperationContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <sys/types.h>

namespace platform::host {

/// Deletes for good: a file, a link (never what it points to), or a folder with all it holds. The item
/// is reached again from the root without following any link, and only the object confirmed is
/// removed; the walk below it goes through folder descriptors, so a folder swapped for a link meanwhile
/// cannot lead it elsewhere, and it never enters another file system or a mount point. Problems are
/// shown with Retry, Skip and Cancel; what could not be deleted stays, and so do the folders holding it.
class TreeRemover {
public:
    TreeRemover(OperationContext& context, const DeleteGuard& guard) : m_context(context), m_guard(guard) {}

    /// The confirmed item reached again and checked against the guard as it is found; nullopt after
    /// showing why it is left alone, or with `*gone` set when it is not there any more.
    std::optional<ReachedItem> Reach(const ConfirmedItem& item, EntryResult& result, bool* gone);

    /// Deletes a confirmed item; `countItems` advances the progress by one per item deleted (else
    /// nothing: the caller counts the entry as one). True when it is gone.
    bool Remove(const ConfirmedItem& item, bool countItems, EntryResult& result);

    /// How many items Remove would delete (the entry and everything below it).
    static uint64_t CountItems(const ConfirmedItem& item);

private:
    /// `expected`, for the confirmed item itself: the object it must be.
    bool RemoveAt(int folderFd, const std::string& name, const std::string& path, dev_t device,
                  const ItemIdentity* expected, EntryResult& result);
    bool RemoveChildren(int fd, const std::string& path, dev_t device, EntryResult& result);

    OperationContext& m_context;
    const DeleteGuard& m_guard;
    bool m_countItems = true;
};

} // namespace platform::host
