#include "cli/Commands.h"
#include "cli/TitleLines.h"

#include <cstdio>
#include <string>

int RunTitle(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: kolva-cli title FILE...\n");
        return 2;
    }
    for (const auto& argument : args) {
        std::printf("%s\n", cli::FormatTitleLine(argument, ArgumentToLocation(argument)).c_str());
    }
    return 0;
}

int RunNextName(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: kolva-cli next-name FOLDER\n");
        return 2;
    }
    std::string name = cli::FormatNextName(ArgumentToLocation(args[0]));
    std::printf("%s\n", name.c_str());
    return name.empty() ? 1 : 0;
}
