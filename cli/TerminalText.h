#pragma once

// Text for the terminal: every command prints names it did not make, so none of them may break a
// line or a tab-separated field apart.

#include "platform/CodePage.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace cli {

enum class Backslashes { Keep, Escape };

/// Control bytes as \ooo. Backslashes are escaped too where they would otherwise be read as the
/// start of an escape (text from a file or a host name); they stay where they separate the parts of
/// a location string.
inline std::string EscapeControlBytes(std::string_view text, Backslashes backslashes = Backslashes::Keep) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || (byte == '\\' && backslashes == Backslashes::Escape)) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        } else {
            out += c;
        }
    }
    return out;
}

/// Control bytes and backslashes as \ooo.
inline std::string EscapeForTerminal(std::string_view text) {
    return EscapeControlBytes(text, Backslashes::Escape);
}

/// UTF-8 for the terminal whatever the code page; text that does not convert is shown as it is.
inline std::string AnsiForOutput(const std::string& ansi) {
    if (platform::GetACP() == platform::kCodePageUtf8) {
        return ansi;
    }
    auto host = platform::AnsiToHost(ansi);
    return host ? *host : ansi;
}

/// A command-line argument as it is shown back: host paths (they begin with '/' or '.') were typed in
/// UTF-8 already, location strings are in the code page. Backslashes stay: they separate a location.
inline std::string ArgumentForOutput(const std::string& argument) {
    const bool hostPath = !argument.empty() && (argument[0] == '/' || argument[0] == '.');
    return EscapeControlBytes(hostPath ? argument : AnsiForOutput(argument));
}

} // namespace cli
