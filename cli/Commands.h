#pragma once

#include <optional>
#include <string>
#include <vector>

// The subcommands of kolva-cli. Each takes the arguments after its name and returns the exit status.
int RunDrives(const std::vector<std::string>& args);
int RunTitle(const std::vector<std::string>& args);
int RunNextName(const std::vector<std::string>& args);
int RunLs(const std::vector<std::string>& args);
int RunCopy(const std::vector<std::string>& args);
int RunDelete(const std::vector<std::string>& args);

/// An argument that begins with '/' or '.' is a host path, mapped to a location string through the
/// volume table; any other is a location string already. nullopt when a host path lies on no drive.
std::optional<std::string> ArgumentToLocation(const std::string& argument);

/// ArgumentToLocation of each argument.
inline std::vector<std::optional<std::string>> MapArguments(const std::vector<std::string>& args) {
    std::vector<std::optional<std::string>> locations;
    for (const auto& argument : args) {
        locations.push_back(ArgumentToLocation(argument));
    }
    return locations;
}
