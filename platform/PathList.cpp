/*
 * Converts between a NUL-separated buffer and separate entries, reading with a strict bound and
 * writing the end mark itself.
 */
#include "platform/PathList.h"

#include <cstring>

namespace platform {

// The views point into `list` without copying, so the buffer must outlive them.
std::optional<std::vector<std::string_view>> SplitPathList(const char* list, size_t capacity) {
    std::vector<std::string_view> entries;
    size_t position = 0;
    while (position < capacity) {
        const void* zero = std::memchr(list + position, '\0', capacity - position);
        if (zero == nullptr) {
            return std::nullopt;
        }
        const auto length = static_cast<size_t>(static_cast<const char*>(zero) - (list + position));
        // An empty entry is the end mark; bytes after it are ignored.
        if (length == 0) {
            return entries;
        }
        entries.emplace_back(list + position, length);
        position += length + 1;
    }
    return std::nullopt;
}

std::string MakePathList(const std::vector<std::string>& entries) {
    std::string list;
    for (const auto& entry : entries) {
        // A NUL inside an entry would end it early and name another file.
        if (!entry.empty() && entry.find('\0') == std::string::npos) {
            list.append(entry);
            list.push_back('\0');
        }
    }
    list.push_back('\0');
    // With no entry kept, one NUL becomes two; "a" and "b" give a, NUL, b, NUL, NUL: 5 bytes.
    if (list.size() == 1) {
        list.push_back('\0');
    }
    return list;
}

} // namespace platform
