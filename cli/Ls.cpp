#include "cli/Commands.h"
#include "cli/LsLines.h"

#include <cstdio>

// `ls LOCATION`: what the browser window would list there, one line per item in list order: text,
// parsing name and flags, tab-separated.
int RunLs(const std::vector<std::string>& args) {
    const auto location = OneOperand("ls", "LOCATION", args);
    if (!location) {
        return 2;
    }
    const std::string& argument = *location;
    const cli::CommandOutput output = cli::ListForOutput(argument, ArgumentToLocation(argument));
    PrintOut(output.out);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}
