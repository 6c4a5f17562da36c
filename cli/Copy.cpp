#include "cli/Commands.h"
#include "cli/TerminalUi.h"
#include "cli/TransferLines.h"

#include <cstdio>

// `copy SOURCE... TARGET`: copied as a drop onto the window would copy, the videos named for the
// stick or after their titles; one "SOURCE<TAB>RESULT" line per entry copied.
int RunCopy(const std::vector<std::string>& args) {
    bool usable = args.size() >= 2;
    for (const auto& argument : args) {
        usable = usable && !argument.empty() && argument[0] != '-';
    }
    if (!usable) {
        std::fprintf(stderr, "usage: kolva-cli copy SOURCE... TARGET\n");
        return 2;
    }
    cli::TerminalFileOperationUi ui(false);
    const cli::CommandOutput output = cli::CopyForOutput(args, MapArguments(args), ui);
    std::fputs(output.out.c_str(), stdout);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}
