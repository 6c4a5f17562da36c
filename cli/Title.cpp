/*
 * Runs the `title` and `next-name` commands: arguments are checked here, the cli functions build
 * the text, and Print writes it and hands back the status. Usage errors end a command before any
 * file is looked at.
 */
#include "cli/Commands.h"
#include "cli/TitleLines.h"
#include "cli/VideoLines.h"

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

// `title --set FILE TITLE`: the title is taken as it is, even when it begins with '-'.
int SetTitle(std::vector<std::string> args) {
    // One leading "--" is dropped, so `--set -- FILE TITLE` works; a later one counts as FILE or
    // TITLE.
    if (!args.empty() && args.front() == "--") {
        args.erase(args.begin());
    }
    if (args.size() != 2) {
        return UsageError("title", args.size() < 2 ? "--set needs FILE and TITLE"
                                                   : "--set takes one FILE and one TITLE");
    }
    return Print(cli::SetTitleForOutput(args[0], args[1]));
}

} // namespace

int RunTitle(const std::vector<std::string>& args) {
    if (!args.empty() && args.front() == "--set") {
        return SetTitle(std::vector<std::string>(args.begin() + 1, args.end()));
    }
    const auto files = Operands("title", args);
    if (!files) {
        return 2;
    }
    if (files->empty()) {
        return UsageError("title", "missing FILE");
    }
    int status = 0;
    for (const auto& argument : *files) {
        // The worst status wins and the loop goes on: results 0, 1, 0 print all three lines and
        // return 1.
        status = std::max(status, Print(cli::TitleOfArgument(argument)));
    }
    return status;
}

int RunNextName(const std::vector<std::string>& args) {
    const auto folder = OneOperand("next-name", "FOLDER", args);
    return folder ? Print(cli::NextNameOf(*folder)) : 2;
}
