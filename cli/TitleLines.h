#pragma once

// The text of `kolva-cli title` and `kolva-cli next-name`, kept apart from the commands so that tests
// can check it line by line.

#include "cli/Arguments.h"
#include "cli/OpenErrors.h"
#include "cli/TerminalText.h"
#include "psp/PathHelpers.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

namespace cli {

/// "FILE<TAB>TITLE.MP4", or "FILE<TAB>-" when the file carries no title or cannot be read; then the
/// error stream says why ("kolva-cli: FILE: REASON") and the status is 1. A location is read through
/// the volume table, a host path as it is. A title comes from the file, so every control byte and
/// backslash in it is escaped.
inline CommandOutput TitleOfArgument(const std::string& argument) {
    std::string hostPath;
    int error = 0;
    if (ClassifyArgument(argument) == ArgumentKind::Location) {
        HostOfLocation host = HostPathOfLocation(argument);
        hostPath = std::move(host.path);
        error = host.error;
    } else if (std::optional<std::string> host = HostPathOfArgument(argument)) {
        hostPath = std::move(*host);
    } else {
        error = EILSEQ;
    }
    std::unique_ptr<platform::host::FileByteSource> source;
    if (!error) {
        source = platform::host::FileByteSource::Open(hostPath, &error);
    }
    std::optional<std::string> title = source ? ReadVideoTitle(*source) : std::nullopt;
    CommandOutput output;
    output.out = ArgumentForOutput(argument) + "\t" + (title ? EscapeForTerminal(*title) : "-") + "\n";
    if (error) {
        output.status = 1;
        output.err = "kolva-cli: " + ArgumentForOutput(argument) + ": " + std::strerror(error) + "\n";
    }
    return output;
}

/// The next free video name in a folder on a line of its own; a folder that cannot be read, or in
/// which no name is free, gives status 1 and the reason on the error stream.
inline CommandOutput NextNameOf(const std::string& argument) {
    CommandOutput output;
    const auto fail = [&](const std::string& reason) {
        output.status = 1;
        output.err = "kolva-cli: " + ArgumentForOutput(argument) + ": " + reason + "\n";
        return output;
    };
    std::optional<std::string> location = ArgumentToLocation(argument);
    if (!location) {
        return fail("not on any drive");
    }
    if (ClassifyArgument(argument) == ArgumentKind::HostPath && IsDriveRoot(*location)) {
        location->pop_back(); // "P:\M4V00001" rather than the "P:\\M4V00001" of a root typed as "P:\"
    }
    if (platform::DriveIndexOf(*location) < 0) {
        return fail("not a folder on a drive");
    }
    if (const int error = LocationOpenError(*location, OpenAs::Folder)) {
        return fail(std::strerror(error));
    }
    const std::string name = MakeNextVideoName(*location);
    if (name.empty()) {
        const bool tooLong = location->size() + std::strlen("\\M4V00000.MP4") > platform::kMaxPathBytes;
        return fail(tooLong ? std::strerror(ENAMETOOLONG) : "every video number is taken");
    }
    output.out = EscapeControlBytes(name) + "\n";
    return output;
}

} // namespace cli
