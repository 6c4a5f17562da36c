/*
 * Separates operands from options and reports misuse through UsageError. OneOperand builds on
 * Operands, so nullopt from either means the message is already out and the caller need only
 * return its status.
 */
#include "cli/Commands.h"
#include "cli/TerminalText.h"

std::optional<std::vector<std::string>> Operands(const char* command, const std::vector<std::string>& args) {
    std::vector<std::string> operands;
    bool options = true;
    for (const std::string& argument : args) {
        // Only the first "--" is dropped: `-- -a --` yields the operands "-a" and "--".
        if (options && argument == "--") {
            options = false;
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            UsageError(command, "unknown option '" + cli::ArgumentForOutput(argument) + "'");
            return std::nullopt;
        } else {
            operands.push_back(argument);
        }
    }
    return operands;
}

std::optional<std::string> OneOperand(const char* command, const char* name,
                                      const std::vector<std::string>& args) {
    const auto operands = Operands(command, args);
    // Already reported by Operands; another UsageError would print a second message.
    if (!operands) {
        return std::nullopt;
    }
    if (operands->empty()) {
        UsageError(command, std::string("missing ") + name);
        return std::nullopt;
    }
    if (operands->size() > 1) {
        UsageError(command, "unexpected argument '" + cli::ArgumentForOutput((*operands)[1]) + "'");
        return std::nullopt;
    }
    return operands->front();
}
