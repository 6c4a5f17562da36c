#include "cli/Commands.h"
#include "platform/PathMap.h"

#include <filesystem>

std::optional<std::string> ArgumentToLocation(const std::string& argument) {
    if (argument.empty() || (argument[0] != '/' && argument[0] != '.')) {
        return argument;
    }
    std::error_code error;
    auto absolute = std::filesystem::absolute(argument, error);
    if (error) {
        return std::nullopt;
    }
    return platform::FromHostPath(absolute.lexically_normal().string());
}
