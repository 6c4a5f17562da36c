#pragma once

// Text for the terminal: every command prints names it did not make, so none of them may break a
// line or a tab-separated field apart. The terminal speaks the locale's encoding, which is the ANSI
// code page: location strings, titles and arguments go out as they are, host names are converted.

#include "platform/CodePage.h"

#include <cstdio>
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

inline std::string EscapeBytes(std::string_view text, bool backslashes, bool beyondAscii) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte == '\\' && backslashes) || (byte >= 0x80 && beyondAscii)) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        } else {
            out += c;
        }
    }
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
