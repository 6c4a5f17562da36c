#pragma once

// The text of `kolva-cli title` and `kolva-cli next-name`, kept apart from the commands so that tests
// can check it line by line.

#include "cli/DriveListing.h"
#include "platform/CodePage.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

/// UTF-8 for the terminal whatever the code page; text that does not convert is shown as it is.
inline std::string AnsiForOutput(const std::string& ansi) {
    if (platform::GetACP() == platform::kCodePageUtf8) {
        return ansi;
    }
    auto host = platform::AnsiToHost(ansi);
    return host ? *host : ansi;
}

/// Control bytes as \ooo, so that a name cannot break a line or a field apart; backslashes, the
/// separators of location strings, stay as they are.
inline std::string EscapeControlBytes(std::string_view text) {
    std::string out;
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", byte);
            out += octal;
        } else {
            out += c;
        }
    }
    return out;
}

/// "FILE<TAB>TITLE.MP4", or "FILE<TAB>-" when the file carries no title. `location` is what the
/// argument names (nullopt for a host path on no drive). A title comes from the file, so every
/// control byte and backslash in it is escaped.
inline std::string FormatTitleLine(const std::string& argument, const std::optional<std::string>& location) {
    std::string title = "-";
    if (location) {
        char buffer[kVideoTitleBufferBytes];
        if (ReadVideoTitle(buffer, *location)) {
            title = EscapeForTerminal(AnsiForOutput(buffer));
        }
    }
    // Host paths are typed in UTF-8 already; location strings are in the code page.
    bool hostPath = !argument.empty() && (argument[0] == '/' || argument[0] == '.');
    return EscapeControlBytes(hostPath ? argument : AnsiForOutput(argument)) + "\t" + title;
}

/// The next free video name in a folder for output; empty when there is none.
inline std::string FormatNextName(const std::optional<std::string>& location) {
    std::string name = location ? MakeNextVideoName(*location) : std::string();
    return EscapeControlBytes(AnsiForOutput(name));
}

} // namespace cli
