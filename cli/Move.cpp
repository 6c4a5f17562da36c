#include "cli/Commands.h"
#include "cli/TerminalUi.h"
#include "cli/TransferLines.h"

#include <cstdio>

// `move SOURCE... TARGET`: moved as a cut and paste in the window moves them, the videos named for the
// stick or after their titles; the same lines and statuses as `copy`.
int RunMove(const std::vector<std::string>& args) {
    const auto operands = Operands("move", args);
    if (!operands) {
        return 2;
    }
    if (operands->size() < 2) {
        return UsageError("move", operands->empty() ? "missing SOURCE and TARGET" : "missing TARGET");
    }
    cli::TerminalFileOperationUi ui(false);
    const cli::CommandOutput output = cli::MoveForOutput(*operands, ui);
    PrintOut(output.out);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}

// `rename PATH NEWNAME`: renamed in its folder as F2 in the window renames it; "PATH<TAB>RESULT".
int RunRename(const std::vector<std::string>& args) {
    const auto operands = Operands("rename", args);
    if (!operands) {
        return 2;
    }
    if (operands->size() != 2) {
        return UsageError("rename",
                          operands->empty() ? "missing PATH and NEWNAME"
                          : operands->size() == 1
                              ? "missing NEWNAME"
                              : "unexpected argument '" + cli::ArgumentForOutput((*operands)[2]) + "'");
    }
    const cli::CommandOutput output = cli::RenameForOutput((*operands)[0], (*operands)[1]);
    PrintOut(output.out);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}
