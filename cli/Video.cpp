/*
 * Runs the check, convert and thumbnail commands. Each gets its operands from the arguments, ends
 * with status 2 if they are unusable or too few, and otherwise calls a function that returns its
 * text and status. That text is printed only once the function has returned, results before
 * errors.
 */
#include "cli/Commands.h"
#include "cli/TerminalUi.h"
#include "cli/VideoLines.h"

#include <cstdio>

namespace {

int Print(const cli::CommandOutput& output) {
    PrintOut(output.out);
    std::fputs(output.err.c_str(), stderr);
    return output.status;
}

} // namespace

int RunCheck(const std::vector<std::string>& args) {
    const auto files = Operands("check", args);
    if (!files) {
        return 2;
    }
    if (files->empty()) {
        return UsageError("check", "missing FILE");
    }
    video::QuietLibraryMessages();
    return Print(cli::CheckForOutput(*files));
}

int RunConvert(const std::vector<std::string>& args) {
    const auto operands = Operands("convert", args);
    if (!operands) {
        return 2;
    }
    // ConvertForOutput takes the last operand as the target without testing for an empty list, so
    // this check must come first.
    if (operands->size() < 2) {
        return UsageError("convert", operands->empty() ? "missing SOURCE and TARGET" : "missing TARGET");
    }
    video::QuietLibraryMessages();
    cli::TerminalFileOperationUi ui(false);
    return Print(cli::ConvertForOutput(*operands, ui));
}

int RunThumbnail(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    bool force = false;
    bool operandsOnly = false;
    for (const auto& argument : args) {
        if (!operandsOnly && argument == "--force") {
            force = true;
        } else {
            // The "--" itself stays in the list for Operands; after it "--force" names a file, so
            // `-- --force` leaves force false.
            operandsOnly = operandsOnly || argument == "--";
            rest.push_back(argument);
        }
    }
    const auto videos = Operands("thumbnail", rest);
    if (!videos) {
        return 2;
    }
    if (videos->empty()) {
        return UsageError("thumbnail", "missing VIDEO");
    }
    video::QuietLibraryMessages();
    return Print(cli::ThumbnailsForOutput(*videos, force));
}
