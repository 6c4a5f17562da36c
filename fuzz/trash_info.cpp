// Arbitrary text as the record kept beside a trashed file. A name found is one non-empty path part;
// a path written with the percent escapes the trash uses, ahead of any text, gives back its last part.
#include "platform/shell/TrashInfo.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

using platform::shell::TrashInfoOriginalName;

// Escapes all but the unreserved characters of a URL, and never the slashes between names.
std::string Escape(std::string_view path) {
    std::string out;
    for (char c : path) {
        auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += c;
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", byte);
            out += escape;
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The input up to its first 0x01 is the record, what follows a name to write into one.
    const size_t cut = input.find('\x01');
    const std::string_view text = input.substr(0, cut);
    const std::optional<std::string> name = TrashInfoOriginalName(text);
    if (name && (name->empty() || name->find('/') != std::string::npos)) {
        __builtin_trap();
    }
    if (text.find("Path=") == std::string_view::npos && name) {
        __builtin_trap();
    }

    if (cut == std::string_view::npos) {
        return 0;
    }
    const std::string_view written = input.substr(cut + 1);
    if (written.empty() || written.find('/') != std::string_view::npos) {
        return 0;
    }
    const std::string record = "[Trash Info]\nPath=" + Escape("/home/alice/My Videos/") + Escape(written) +
                               "\nDeletionDate=2026-12-15T03:00:00\n" + std::string(text);
    if (TrashInfoOriginalName(record) != std::string(written)) {
        __builtin_trap();
    }
    return 0;
}
