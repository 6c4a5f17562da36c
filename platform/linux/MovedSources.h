#pragma once

#include "platform/linux/ConfirmedItem.h"
#include "platform/linux/DeleteGuard.h"
#include "platform/linux/OperationContext.h"

#include <string>
#include <sys/stat.h>
#include <unordered_map>

// A move between file systems copies, then deletes what it copied. Only that: a file written into a
// source folder while the copy ran, or a file changed after it was read, was never copied, and stays.
namespace platform::host {

/// What a move copied of its sources, each by the path the scan gave it (the entry's host path, its
/// names below joined to it), with how it looked when it was read.
class CopiedSources {
public:
    void Note(const std::string& scanPath, const struct stat& info);
    /// True when `now`, found at `scanPath`, is what was copied from there: the same kind, and for a
    /// file or link the same size and modification time.
    bool Unchanged(const std::string& scanPath, const struct stat& now) const;

private:
    struct Fingerprint {
        mode_t kind = 0;
        off_t size = 0;
        timespec modified{};
    };
    std::unordered_map<std::string, Fingerprint> m_copied;
};

/// Deletes the source of an entry whose copy is complete and on the medium: reached again from the
/// root as a delete reaches a confirmed item (the never-delete guard included), then only what
/// `copied` holds unchanged, folders last and only once empty. Problems are shown with Retry, Skip
/// and Cancel; what is kept is named once in `result`.
class MovedSourceRemover {
public:
    MovedSourceRemover(OperationContext& context, const DeleteGuard& guard, const CopiedSources& copied)
        : m_context(context), m_guard(guard), m_copied(copied) {}

    /// True when the whole source is gone. `scanPath` is the entry's path as the scan gave it.
    bool Remove(const ConfirmedItem& item, const std::string& scanPath, EntryResult& result);

private:
    bool RemoveAt(int folderFd, const std::string& name, const std::string& scanPath, dev_t device,
                  EntryResult& result);
    bool RemoveChildren(int fd, const std::string& name, const std::string& scanPath, dev_t device,
                        EntryResult& result);
    void Keep(const std::string& name, EntryResult& result);

    OperationContext& m_context;
    const DeleteGuard& m_guard;
    const CopiedSources& m_copied;
};

} // namespace platform::host
