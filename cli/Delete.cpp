#include "cli/Commands.h"
#include "cli/TerminalUi.h"
#include "cli/TransferLines.h"

#include <cstdio>

// `delete [--permanent] [--yes] ITEM...`: to the trash as the Delete key sends them (a removable
// drive has none: its files go for good after the question), or for good with --permanent.
int RunDelete(const std::vector<std::string>& args) {
    bool permanent = false;
    bool yes = false;
    std::vector<std::string> items;
    for (const auto& argument : args) {
        if (argument == "--permanent") {
            permanent = true;
        } else if (argument == "--yes") {
            yes = true;
        } else if (argument.empty() || argument[0] == '-') {
            items.clear();
            break;
        } else {
            items.push_back(argument);
        }
    }
    if (items.empty()) {
        std::fprintf(stderr, "usage: kolva-cli delete [--permanent] [--yes] ITEM...\n");
        return 2;
    }
    cli::TerminalFileOperationUi ui(yes);
    const cli::CommandOutput output = cli::DeleteForOutput(items, MapArguments(items), permanent, ui);
    std::fputs(output.out.c_str(), stdout);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}
