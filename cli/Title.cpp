#include "cli/Commands.h"
#include "cli/TitleLines.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

// Each line goes out as soon as it is known, and its reason, if any, right after it.
int Print(const cli::CommandOutput& output) {
    std::fputs(output.out.c_str(), stdout);
    std::fflush(stdout);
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
