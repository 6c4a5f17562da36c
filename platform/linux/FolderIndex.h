#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// Looking names up without regard to case on file systems that do regard it.
namespace platform::host {

/// The form of a name that compares equal for every mix of case: ASCII letters, and in well-formed
/// UTF-8 every letter with a simple upper-case mapping, are upper-cased; other bytes are kept.
std::string FoldName(std::string_view name);

/// True for file systems that match names without regard to case themselves (vfat, exFAT): their own
/// look-up is the answer there.
bool FileSystemIgnoresCase(const std::string& folder);

/// Names of a folder by their folded form, cached per folder and rebuilt when the folder's change
/// time or modification time moves, so that a miss costs one stat() and a hash look-up. On file systems
/// that ignore case themselves (vfat, exFAT) the system's own look-up answers instead.
class FolderIndex {
public:
    /// The entry of `folder` whose name equals `name` ignoring case: `name` itself when it is there,
    /// else the first such name in byte order; nullopt when there is none or the folder cannot be read.
    std::optional<std::string> Find(const std::string& folder, std::string_view name);

    /// How many times a folder has been read (tests and benchmarks).
    uint64_t FolderReads() const { return m_folderReads; }

    /// The index the path mapping uses.
    static FolderIndex& Shared();

private:
    struct Stamp {
        uint64_t device = 0;
        uint64_t inode = 0;
        int64_t modifiedSeconds = 0;
        int64_t modifiedNanoseconds = 0;
        int64_t changedSeconds = 0;
        int64_t changedNanoseconds = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Folder {
        Stamp stamp;
        bool racy = false; ///< read within the time stamps' resolution of its last change
        std::unordered_map<std::string, std::vector<std::string>> namesByFold;
    };

    bool Load(const std::string& path, Folder& folder);

    std::mutex m_mutex;
    std::unordered_map<std::string, Folder> m_folders;
    std::unordered_map<uint64_t, bool> m_ignoresCase; ///< by device
    uint64_t m_folderReads = 0;
};

/// Every name in `folder` equal to `name` ignoring case, read afresh (no cache), in byte order.
std::vector<std::string> NamesMatching(const std::string& folder, std::string_view name);

} // namespace platform::host
