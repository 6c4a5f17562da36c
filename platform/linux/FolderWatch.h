#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

// The kernel's notices of names coming and going in folders (inotify), so that an index of a folder's
// names can follow every change, ours and every other program's, without reading the folder again.
namespace platform::host {

class FolderWatch {
public:
    enum class What {
        Added,     ///< made, or moved in
        Deleted,   ///< removed
        MovedAway, ///< renamed or moved out; also reported for both names of an exchange, which stay
        Written,   ///< a file closed after writing (asked for with Interest::Contents)
        Gone,      ///< the folder itself was moved, deleted or unmounted: the watch no longer tells of it
        Unmounted, ///< the file system of the folder was unmounted; Gone follows
    };
    /// What a watch reports.
    enum class Interest {
        Names,    ///< names coming and going, and the folder itself going
        Contents, ///< the same, and files written
        Self,     ///< only the folder itself going (moved, deleted, unmounted)
    };
    /// One notice about `name` in the folder of `watch`.
    struct Change {
        int watch = -1;
        What what = What::Added;
        std::string_view name;
    };

    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    /// Starts watching the open folder `folderFd` (the very folder behind the descriptor, whatever its
    /// path names meanwhile); the watch's number, or -1 when the system gives no more watches. The
    /// descriptor may be closed afterwards: a watch keeps no file system busy.
    int Watch(int folderFd, Interest interest = Interest::Names);

    /// Ends one watch; a Gone notice for it follows.
    void Unwatch(int watch);

    /// The descriptor that becomes readable when notices are queued; -1 until the first watch.
    int Descriptor() const { return m_fd; }

    /// Hands every notice queued since the last call to `apply`, in order. False when notices were lost
    /// (the kernel's queue overflowed): every watched folder must then be read again.
    bool Drain(const std::function<void(const Change&)>& apply);

    /// Ends every watch and drops what is queued.
    void Reset();

private:
    int m_fd = -1;
    std::vector<char> m_buffer;
};

} // namespace platform::host
