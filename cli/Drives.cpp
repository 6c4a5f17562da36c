#include "cli/Commands.h"

#include <cstdio>

// Placeholder until the drive listing lands.
int RunDrives(const std::vector<std::string>&) {
    std::fprintf(stderr, "kolva-cli: drives is not built yet\n");
    return 2;
}
