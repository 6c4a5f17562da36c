// Arbitrary text as the user's folder settings. A value found is absolute and on one line; a value
// written as the settings tool writes it, after any text, is read back exactly.
#include "platform/shell/UserDirs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using platform::shell::ParseUserDirsValue;

constexpr std::string_view kKeys[] = {"XDG_DESKTOP_DIR", "XDG_DOCUMENTS_DIR", "XDG_MUSIC_DIR",
                                      "XDG_VIDEOS_DIR"};
constexpr std::string_view kHome = "/home/alice";

std::string Quote(std::string_view value) {
    std::string out = "\"";
    for (char c : value) {
        if (c == '"' || c == '\\' || c == '$' || c == '`') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

void CheckFound(const std::optional<std::string>& value) {
    if (value && (value->empty() || value->front() != '/' || value->find('\n') != std::string::npos)) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    const std::string_view key = kKeys[data[0] % std::size(kKeys)];
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    // The input up to its first 0x01 is the settings text, what follows a value to write.
    const size_t cut = input.find('\x01');
    const std::string_view text = input.substr(0, cut);
    CheckFound(ParseUserDirsValue(text, key, kHome));

    if (cut == std::string_view::npos) {
        return 0;
    }
    std::string value(input.substr(cut + 1));
    if (value.find('\n') != std::string::npos) {
        return 0;
    }
    value.insert(0, "/");
    std::string written(text);
    written += "\n" + std::string(key) + "=" + Quote(value) + "\n";
    if (ParseUserDirsValue(written, key, kHome) != value) {
        __builtin_trap();
    }
    // The same below the home folder, as "$HOME/...".
    std::string below = written + std::string(key) + "=\"$HOME" + Quote(value).substr(1) + "\n";
    if (ParseUserDirsValue(below, key, kHome) != std::string(kHome) + value) {
        __builtin_trap();
    }
    return 0;
}
