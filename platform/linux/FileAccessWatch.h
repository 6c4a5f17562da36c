#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace platform::host {

/// Watches files for being opened and closed by any program (inotify), so that the title names of a
/// drop can be held until the receiver has read the files. Reading the changes never blocks.
class FileAccessWatch {
public:
    enum class Change {
        Opened,
        Closed,
        Gone, ///< deleted, or moved away from its name
        Lost, ///< too much happened at once: changes of any file were dropped
    };
    struct Event {
        size_t file = 0; ///< index into the paths watched; unused for Lost
        Change change = Change::Opened;
    };

    explicit FileAccessWatch(const std::vector<std::string>& hostPaths);
    ~FileAccessWatch();
    FileAccessWatch(const FileAccessWatch&) = delete;
    FileAccessWatch& operator=(const FileAccessWatch&) = delete;

    /// False when the system gives no watch: then no change is ever seen.
    bool IsWatching() const { return m_fd >= 0; }
    /// The changes since the last call, in order.
    std::vector<Event> ReadEvents();

private:
    int m_fd = -1;
    std::vector<int> m_watches; ///< one per path, -1 where the file could not be watched
};

} // namespace platform::host
