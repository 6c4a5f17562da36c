#pragma once

#include "cli/Arguments.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The subcommands of kolva-cli. Each takes the arguments after its name and returns the exit status;
// its row in the command table (main.cpp) names it and gives its usage.
int RunDrives(const std::vector<std::string>& args);
int RunTitle(const std::vector<std::string>& args);
int RunNextName(const std::vector<std::string>& args);
int RunLs(const std::vector<std::string>& args);
int RunCopy(const std::vector<std::string>& args);
int RunMove(const std::vector<std::string>& args);
int RunRename(const std::vector<std::string>& args);
int RunDelete(const std::vector<std::string>& args);
int RunCheck(const std::vector<std::string>& args);
int RunConvert(const std::vector<std::string>& args);
int RunThumbnail(const std::vector<std::string>& args);

/// "kolva-cli: COMMAND: PROBLEM" and the command's one line of usage on the error stream; returns 2,
/// the status of a command line that cannot be run.
int UsageError(const char* command, const std::string& problem);

/// The operands of a command: "--" ends the options, and any other argument that begins with '-'
/// ("-" alone is an operand) is an option the command does not know, reported through UsageError;
/// nullopt then.
std::optional<std::vector<std::string>> Operands(const char* command, const std::vector<std::string>& args);

/// The one operand of a command that takes exactly one (`name` says what it is, for the message);
/// nullopt, after UsageError, for anything else.
std::optional<std::string> OneOperand(const char* command, const char* name,
                                      const std::vector<std::string>& args);

/// Writes to the standard output; a failure is kept, and makes the program end with status 1.
void PrintOut(std::string_view text);
