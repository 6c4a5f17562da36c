#include "cli/Commands.h"
#include "cli/LsLines.h"

#include <cstdio>

// `ls LOCATION`: what the browser window would list there, one line per item in list order: text,
// parsing name and flags, tab-separated, in UTF-8.
int RunLs(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: kolva-cli ls LOCATION\n");
        return 2;
    }
    const cli::CommandOutput output = cli::ListForOutput(args[0], ArgumentToLocation(args[0]));
    std::fputs(output.out.c_str(), stdout);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}
