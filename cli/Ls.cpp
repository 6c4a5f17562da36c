#include "cli/Commands.h"

#include <cstdio>

// Placeholder until the folder listing lands.
int RunLs(const std::vector<std::string>&) {
    std::fprintf(stderr, "kolva-cli: ls is not built yet\n");
    return 2;
}
