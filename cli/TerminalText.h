#pragma once

// Text for the terminal: every command prints names it did not make, so none of them may break a
// line or a tab-separated field apart. The terminal speaks the locale's encoding, which is the ANSI
// code page: location strings, titles and arguments go out as they are, host names are converted.

#include "platform/ByteWords.h"
#include "platform/CodePage.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace cli {

/// What a command prints and the status it exits with.
struct CommandOutput {
    int status = 0;
    std::string out;
    std::string err;
};

enum class Backslashes { Keep, Escape };

namespace detail {

// Which bytes go out as \ooo, by what else is escaped: bit 0 backslashes, bit 1 bytes beyond ASCII.
// Control bytes and DEL always are.
constexpr std::array<unsigned char, 256> kEscapedFor = [] {
    std::array<unsigned char, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        const bool control = byte < 0x20 || byte == 0x7F;
        table[byte] = control ? 0xFF : byte == '\\' ? 1 : byte >= 0x80 ? 2 : 0;
    }
    return table;
}();

// Appends `text` with the bytes that need it as \ooo: the runs between them go out in one piece, and
// most names have no such byte at all.
inline void AppendEscaped(std::string& out, std::string_view text, bool backslashes, bool beyondAscii) {
    const unsigned char escaped = 0x80 | (backslashes ? 1 : 0) | (beyondAscii ? 2 : 0);
    // A long name is looked over a word at a time first: most have nothing to escape.
    if (text.size() >= sizeof(uint64_t) && platform::words::NoWordHits(text, [&](uint64_t word) {
            using namespace platform::words;
            return HasByteBelow(word, 0x20) || HasByte(word, 0x7F) || (backslashes && HasByte(word, '\\')) ||
                   (beyondAscii && HasHighByte(word));
        })) {
        out.append(text);
        return;
    }
    size_t run = 0;
    for (size_t pos = 0; pos < text.size(); ++pos) {
        const auto byte = static_cast<unsigned char>(text[pos]);
        if ((kEscapedFor[byte] & escaped) != 0) {
            out.append(text.data() + run, pos - run);
            const char octal[4] = {'\\', static_cast<char>('0' + (byte >> 6)),
                                   static_cast<char>('0' + ((byte >> 3) & 7)),
                                   static_cast<char>('0' + (byte & 7))};
            out.append(octal, sizeof octal);
            run = pos + 1;
        }
    }
    out.append(text.data() + run, text.size() - run);
}

inline std::string EscapeBytes(std::string_view text, bool backslashes, bool beyondAscii) {
    std::string out;
    out.reserve(text.size());
    AppendEscaped(out, text, backslashes, beyondAscii);
    return out;
}

} // namespace detail

/// Control bytes as \ooo. Backslashes are escaped too where they would otherwise be read as the
/// start of an escape (text from a file or a host name); they stay where they separate the parts of
/// a location string.
inline std::string EscapeControlBytes(std::string_view text, Backslashes backslashes = Backslashes::Keep) {
    return detail::EscapeBytes(text, backslashes == Backslashes::Escape, false);
}

/// Control bytes and backslashes as \ooo.
inline std::string EscapeForTerminal(std::string_view text) {
    return EscapeControlBytes(text, Backslashes::Escape);
}

/// A host name (UTF-8) escaped for the terminal in its encoding. A name the code page cannot hold
/// shows its bytes beyond ASCII as \ooo, so that the output stays valid text.
inline std::string HostForTerminal(std::string_view host) {
    if (platform::GetACP() == platform::kCodePageUtf8) {
        return EscapeForTerminal(host);
    }
    if (const auto ansi = platform::HostToAnsi(host)) {
        return EscapeForTerminal(*ansi);
    }
    return detail::EscapeBytes(host, true, true);
}

/// A command-line argument as it is shown back: as it was typed, in the terminal's encoding already.
/// Backslashes stay: they separate a location.
inline std::string ArgumentForOutput(std::string_view argument) {
    return EscapeControlBytes(argument);
}

} // namespace cli
