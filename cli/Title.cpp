#include "cli/Commands.h"
#include "cli/TitleLines.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// A line and then its reason, if any.
int Print(const cli::CommandOutput& output) {
    PrintOut(output.out);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}

} // namespace

int RunTitle(const std::vector<std::string>& args) {
    const auto files = Operands("title", args);
    if (!files) {
        return 2;
    }
    if (files->empty()) {
        return UsageError("title", "missing FILE");
    }
    int status = 0;
    for (const auto& argument : *files) {
        status = std::max(status, Print(cli::TitleOfArgument(argument)));
    }
    return status;
}

int RunNextName(const std::vector<std::string>& args) {
    const auto folder = OneOperand("next-name", "FOLDER", args);
    return folder ? Print(cli::NextNameOf(*folder)) : 2;
}
