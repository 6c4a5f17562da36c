#include "cli/Commands.h"
#include "cli/TerminalUi.h"
#include "cli/TransferLines.h"

#include <cstdio>

// `copy SOURCE... TARGET`: copied as a drop onto the window would copy, the videos named for the
// stick or after their titles; one "SOURCE<TAB>RESULT" line per entry copied.
int RunCopy(const std::vector<std::string>& args) {
    const auto operands = Operands("copy", args);
    if (!operands) {
        return 2;
    }
    if (operands->size() < 2) {
        return UsageError("copy", operands->empty() ? "missing SOURCE and TARGET" : "missing TARGET");
    }
    cli::TerminalFileOperationUi ui(false);
    const cli::CommandOutput output = cli::CopyForOutput(*operands, ui);
    PrintOut(output.out);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}
