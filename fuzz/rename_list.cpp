// The renaming around a drag over path lists built from the input, with titles and renames faked.
// Random bytes almost never spell a PSP video name, so the input describes the list instead:
//
//   byte 0    bit 0: Shift-JIS; bits 1-7: room in the buffer beyond the list's own bytes, where
//             127 stands for a buffer one byte too short to hold the list's end
//   byte 1    rename call i (counted from 0) is refused when bit i % 8 is set, as on a full folder
//   then      3 bytes per path: kind (low 3 bits, modulo 5) and folder (bits 3-4); number; the title,
//             when the path is a video's (kind in the low 3 bits, a parameter above)
//
// The buffer is exactly as large as it claims, so that the sanitizer catches any write past its end.
// The rewritten list must stay well formed within it, name every file on the (fake) medium exactly
// once, and the restore must put every file back.
#include "platform/CodePage.h"
#include "platform/PathList.h"
#include "psp/VideoNaming.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kFolders[] = {
    "P:\\MP_ROOT\\100MNV01\\", "P:\\", "P:\\\x95\x5C\\",
    "P:\\MP_ROOT\\xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
    "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\\"};

std::string PspName(unsigned number, const char* extension) {
    char name[16];
    std::snprintf(name, sizeof name, "M4V%05u%s", number, extension);
    return name;
}

// A title with ".MP4" as the reader gives it, by its kind in the low 3 bits and a parameter above.
std::optional<std::string> Title(uint8_t code) {
    const unsigned parameter = code >> 3;
    switch (code & 7) {
    case 0:
        return std::nullopt;
    case 1:
        return "t" + std::to_string(parameter % 3) + ".MP4"; // short, and often shared
    case 2:
        return std::string(parameter, 'x') + ".MP4"; // about as long as the PSP name
    case 3:
        return std::string(200 + 2 * parameter, 'y') + ".MP4"; // too long for a path
    case 4:
        return "a\\b.MP4";
    case 5:
        return "\x95\x5C" + std::string(parameter % 4, 'k') + ".MP4"; // a separator byte only in UTF-8
    case 6:
        return parameter % 2 ? ".hidden.MP4" : ".MP4";
    default:
        return PspName(1 + parameter % 4, ".MP4"); // another dragged video's name
    }
}

struct Input {
    std::vector<std::string> paths;
    std::map<std::string, std::optional<std::string>> titles;
    size_t slack = 0;
    uint8_t refused = 0;
};

Input Decode(const uint8_t* data, size_t size) {
    Input input;
    input.slack = data[0] >> 1;
    input.refused = data[1];
    for (size_t i = 2; i + 3 <= size; i += 3) {
        const uint8_t kind = data[i];
        const unsigned number = 1 + data[i + 1] % 8;
        const std::string folder = kFolders[(kind >> 3) % std::size(kFolders)];
        std::string path;
        switch ((kind & 7) % 5) {
        case 0:
            path = folder + PspName(number, ".MP4");
            input.titles[path] = Title(data[i + 2]);
            break;
        case 1:
            path = folder + PspName(number, ".THM");
            break;
        case 2:
            path = folder + "m4v" + PspName(number, ".thm").substr(3);
            break;
        case 3:
            path = folder + "notes" + std::to_string(data[i + 2] % 4) + ".txt";
            break;
        default:
            path = folder + PspName(number, ".mp4");
            input.titles[path] = Title(data[i + 2]);
            break;
        }
        input.paths.push_back(std::move(path));
    }
    return input;
}

std::optional<std::vector<std::string>> Split(const char* list, size_t capacity) {
    const auto entries = platform::SplitPathList(list, capacity);
    if (!entries) {
        return std::nullopt;
    }
    return std::vector<std::string>(entries->begin(), entries->end());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) {
        return 0;
    }
    platform::SetACP(data[0] & 1 ? platform::kCodePageShiftJis : platform::kCodePageUtf8);
    const Input input = Decode(data, size);
    const std::set<std::string> original(input.paths.begin(), input.paths.end());
    if (original.size() != input.paths.size()) {
        return 0; // a path list from a selection names each file once
    }
    const std::string list = platform::MakePathList(input.paths);
    const bool cut = input.slack == 127;
    const size_t capacity = cut ? list.size() - 1 : list.size() + input.slack;
    std::unique_ptr<char[]> buffer(new char[capacity]);
    std::memset(buffer.get(), 0, capacity);
    std::memcpy(buffer.get(), list.data(), std::min(capacity, list.size()));
    const std::string handedIn(buffer.get(), capacity);

    std::set<std::string> files = original;
    unsigned calls = 0;
    VideoRenameOperations operations{
        [&](std::string_view path) {
            const auto found = input.titles.find(std::string(path));
            return found == input.titles.end() ? std::nullopt : found->second;
        },
        [&](std::string_view from, std::string_view to) {
            const bool refused = (input.refused >> (calls++ % 8)) & 1 && !original.count(std::string(to));
            if (refused || !files.count(std::string(from)) || files.count(std::string(to))) {
                return false;
            }
            files.erase(std::string(from));
            files.insert(std::string(to));
            return true;
        }};
    RenameListPtr renames(RenameVideosToTitles(buffer.get(), capacity, operations));
    if (cut) {
        // A list not ended within its buffer is left alone, and so is every file.
        if (renames || std::string(buffer.get(), capacity) != handedIn || files != original) {
            __builtin_trap();
        }
        return 0;
    }

    const std::optional<std::vector<std::string>> after = Split(buffer.get(), capacity);
    if (!after || after->size() != files.size() ||
        std::set<std::string>(after->begin(), after->end()) != files) {
        __builtin_trap();
    }
    RestoreRenames(renames.get(), operations);
    if (files != original) {
        __builtin_trap();
    }
    return 0;
}
