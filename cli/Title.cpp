#include "cli/Commands.h"

#include <cstdio>

// Placeholders until the title reader and the video naming land.
int RunTitle(const std::vector<std::string>&) {
    std::fprintf(stderr, "kolva-cli: title is not built yet\n");
    return 2;
}

int RunNextName(const std::vector<std::string>&) {
    std::fprintf(stderr, "kolva-cli: next-name is not built yet\n");
    return 2;
}
