// kolva-cli: the browser's core on the command line, for scripts and for checking a stick by hand.
#include "cli/Commands.h"
#include "platform/CodePage.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Command {
    const char* name;
    int (*run)(const std::vector<std::string>&);
    const char* usage;
};

constexpr Command kCommands[] = {
    {"drives", RunDrives, "drives                 the drive letters, their PSP score and the start folder"},
    {"title", RunTitle, "title FILE...          the title stored in each MP4 file"},
    {"next-name", RunNextName, "next-name FOLDER       the next free PSP video name in a folder"},
    {"ls", RunLs, "ls LOCATION            what the browser lists at a location"},
    {"copy", RunCopy,
     "copy SOURCE... TARGET  copies as a drop would: PSP names onto the stick, titles off it"},
    {"delete", RunDelete, "delete [--permanent] [--yes] ITEM...  to the trash (a stick's files for good)"},
};

int Usage() {
    std::fprintf(stderr, "usage: kolva-cli COMMAND [ARGS]\n");
    for (const auto& command : kCommands) {
        std::fprintf(stderr, "  %s\n", command.usage);
    }
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        return Usage();
    }
    for (const auto& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0) {
            return command.run(std::vector<std::string>(argv + 2, argv + argc));
        }
    }
    return Usage();
}
