#include "cli/Commands.h"
#include "cli/DriveListing.h"
#include "platform/Volumes.h"

#include <cstdio>

int RunDrives(const std::vector<std::string>& args) {
    const auto operands = Operands("drives", args);
    if (!operands) {
        return 2;
    }
    if (!operands->empty()) {
        return UsageError("drives",
                          "unexpected argument '" + cli::ArgumentForOutput(operands->front()) + "'");
    }
    // A mistyped simulated drive must not vanish silently, or the user would wonder where it went.
    for (const auto& entry : platform::MalformedDriveEntries()) {
        std::fprintf(stderr, "kolva-cli: skipping malformed KOLVA_DRIVES entry '%s'\n",
                     cli::EscapeForTerminal(entry).c_str());
    }
    const std::string listing = cli::ListDrives();
    PrintOut(listing);
    return 0;
}
