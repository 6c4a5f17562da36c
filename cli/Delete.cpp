#include "cli/Commands.h"
#include "cli/TerminalUi.h"
#include "cli/TransferLines.h"

#include <cstdio>

// `delete [--permanent] [--yes] ITEM...`: to the trash as the Delete key sends them (a removable
// drive has none: its files go for good after the question), or for good with --permanent. --yes asks
// nothing, and so deletes nothing for good that --permanent did not ask for.
int RunDelete(const std::vector<std::string>& args) {
    bool permanent = false;
    bool yes = false;
    std::vector<std::string> rest;
    bool options = true;
    for (const auto& argument : args) {
        options = options && argument != "--";
        if (options && argument == "--permanent") {
            permanent = true;
        } else if (options && argument == "--yes") {
            yes = true;
        } else {
            rest.push_back(argument);
        }
    }
    const auto items = Operands("delete", rest);
    if (!items) {
        return 2;
    }
    if (items->empty()) {
        return UsageError("delete", "missing ITEM");
    }
    cli::TerminalFileOperationUi ui(yes);
    const cli::CommandOutput output = cli::DeleteForOutput(*items, permanent, yes, ui);
    PrintOut(output.out);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}
