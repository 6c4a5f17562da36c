// Arbitrary text as the MIME database's pattern file, then names. Whatever the patterns, a name's key
// is the name from its first dot on or the whole name marked with '/', and a name that no pattern
// file can tie to more keeps the part from its first dot.
#include "platform/shell/NameTypeKeys.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    // The input up to its first 0x01 is the pattern file, then names one per line.
    const size_t cut = input.find('\x01');
    platform::NameTypeKeys keys;
    keys.AddGlobs2(input.substr(0, cut));
    if (cut == std::string_view::npos) {
        return 0;
    }
    std::string_view names = input.substr(cut + 1);
    while (!names.empty()) {
        const size_t end = names.find('\n');
        const std::string_view name = names.substr(0, end);
        names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
        const std::string key = keys.KeyOf(name);
        const size_t dot = name.find('.');
        const std::string_view tail = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
        if (key != "/" + std::string(name) && key != tail) {
            __builtin_trap();
        }
    }
    return 0;
}
