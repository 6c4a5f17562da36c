// Random path lists in buffers of random capacity through the renaming around a drag, with titles and
// renames faked: the rewritten list must stay well formed within its buffer, name every file exactly
// once, and the restore must put every file back.
#include "platform/CodePage.h"
#include "psp/VideoNaming.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ParseList(const char* list, size_t capacity, bool* ended) {
    std::vector<std::string> paths;
    size_t position = 0;
    *ended = false;
    while (position < capacity) {
        const void* zero = std::memchr(list + position, '\0', capacity - position);
        if (!zero) {
            return paths;
        }
        size_t length = static_cast<size_t>(static_cast<const char*>(zero) - (list + position));
        if (length == 0) {
            *ended = true;
            return paths;
        }
        paths.emplace_back(list + position, length);
        position += length + 1;
    }
    return paths;
}

// A title chosen by the path's hash: none, short, long, with a separator, or double-byte.
std::optional<std::string> FakeTitle(std::string_view path) {
    size_t hash = std::hash<std::string_view>{}(path);
    switch (hash % 6) {
    case 0:
        return std::nullopt;
    case 1:
        return "t" + std::to_string(hash % 3) + ".MP4";
    case 2:
        return std::string(hash % 300, 'x') + ".MP4";
    case 3:
        return "a\\b.MP4";
    case 4:
        return "\x95\x5C\x83" + std::string(".MP4");
    default:
        return ".MP4";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) {
        return 0;
    }
    platform::SetACP(data[0] & 1 ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
    size_t capacity = data[1] | ((data[2] & 0x0F) << 8);
    // Exactly `capacity` bytes, so that the sanitizer catches any write past the end.
    std::unique_ptr<char[]> buffer(new char[capacity ? capacity : 1]);
    std::memset(buffer.get(), 0, capacity);
    std::memcpy(buffer.get(), data + 3, std::min(capacity, size - 3));

    bool ended = false;
    std::vector<std::string> before = ParseList(buffer.get(), capacity, &ended);
    std::set<std::string> files(before.begin(), before.end());
    if (files.size() != before.size()) {
        return 0; // a path list from a selection names each file once
    }
    const std::set<std::string> original = files;
    VideoRenameOperations operations{
        FakeTitle, [&](std::string_view from, std::string_view to) {
            // Some renames to new names fail, as on a full directory.
            bool refused = std::hash<std::string_view>{}(to) % 7 == 0 && !original.count(std::string(to));
            if (refused || !files.count(std::string(from)) || files.count(std::string(to))) {
                return false;
            }
            files.erase(files.find(std::string(from)));
            files.insert(std::string(to));
            return true;
        }};
    std::string untouched(buffer.get(), capacity);
    RenameListPtr renames(RenameVideosToTitles(buffer.get(), capacity, operations));

    if (!ended) {
        if (renames || std::string(buffer.get(), capacity) != untouched) {
            __builtin_trap();
        }
        return 0;
    }
    bool endedAfter = false;
    std::vector<std::string> after = ParseList(buffer.get(), capacity, &endedAfter);
    // The list names what is on the (fake) medium now, each file once.
    if (!endedAfter || after.size() != files.size() ||
        std::set<std::string>(after.begin(), after.end()) != files) {
        __builtin_trap();
    }
    RestoreRenames(renames.get(), operations);
    if (files != original) {
        __builtin_trap();
    }
    return 0;
}
