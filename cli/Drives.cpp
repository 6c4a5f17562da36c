#include "cli/Commands.h"
#include "cli/DriveListing.h"
#include "platform/Volumes.h"

#include <cstdio>

int RunDrives(const std::vector<std::string>& args) {
    if (!args.empty()) {
        std::fprintf(stderr, "usage: kolva-cli drives\n");
        return 2;
    }
    // A mistyped simulated drive must not vanish silently, or the user would wonder where it went.
    for (const auto& entry : platform::MalformedDriveEntries()) {
        std::fprintf(stderr, "kolva-cli: skipping malformed KOLVA_DRIVES entry '%s'\n",
                     cli::EscapeForTerminal(entry).c_str());
    }
    const std::string listing = cli::ListDrives();
    std::fwrite(listing.data(), 1, listing.size(), stdout);
    return 0;
}
