#pragma once

// The text of `kolva-cli title` and `kolva-cli next-name`, kept apart from the commands so that tests
// can check it line by line.

#include "cli/TerminalText.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"

#include <optional>
#include <string>

namespace cli {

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
    return ArgumentForOutput(argument) + "\t" + title;
}

/// The next free video name in a folder for output; empty when there is none.
inline std::string FormatNextName(const std::optional<std::string>& location) {
    std::string name = location ? MakeNextVideoName(*location) : std::string();
    return EscapeControlBytes(AnsiForOutput(name));
}

} // namespace cli
