// Arbitrary bytes as file names from a medium (UTF-8) and as typed location strings (ANSI), in both
// code pages. A host name converted to ANSI must convert back to itself, since a name that changes on
// the way names another file; ANSI that converts to a host name must come back as ANSI of that name.
#include "platform/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace platform;

void CheckHostName(std::string_view host) {
    const std::optional<std::string> ansi = HostToAnsi(host);
    if (!ansi) {
        return;
    }
    if (AnsiToHost(*ansi) != std::string(host)) {
        __builtin_trap();
    }
    // The same name through UTF-16, as the shell's parsing passes it on.
    const std::optional<std::u16string> wide = AnsiToWide(*ansi);
    if (!wide || WideToAnsi(*wide) != *ansi) {
        __builtin_trap();
    }
}

void CheckAnsi(std::string_view ansi) {
    const std::optional<std::string> host = AnsiToHost(ansi);
    const std::optional<std::u16string> wide = AnsiToWide(ansi);
    if (host.has_value() != wide.has_value()) {
        __builtin_trap();
    }
    if (!host) {
        return;
    }
    // Several byte pairs of the double-byte code page stand for one character; the way back may pick
    // another pair, but it must name the same host name.
    const std::optional<std::string> again = HostToAnsi(*host);
    if (!again || AnsiToHost(*again) != *host) {
        __builtin_trap();
    }
    // Valid text never ends inside a double-byte character.
    size_t i = 0;
    while (i < ansi.size()) {
        i += IsLeadByte(static_cast<unsigned char>(ansi[i])) ? 2 : 1;
    }
    if (i != ansi.size()) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    SetACP(data[0] & 1 ? kCodePageShiftJis : kCodePageUtf8);
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    CheckHostName(text);
    CheckAnsi(text);
    return 0;
}
