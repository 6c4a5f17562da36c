#include "cli/Commands.h"
#include "platform/CodePage.h"
#include "psp/VideoNaming.h"
#include "psp/VideoTitle.h"

#include <cstdio>
#include <string>

namespace {

// Output is UTF-8 whatever the code page; text that does not convert is shown as it is.
std::string ForOutput(const std::string& ansi) {
    if (platform::GetACP() == platform::kCodePageUtf8) {
        return ansi;
    }
    auto host = platform::AnsiToHost(ansi);
    return host ? *host : ansi;
}

// Host paths are typed in UTF-8 already; location strings are in the code page.
std::string ArgumentForOutput(const std::string& argument) {
    bool hostPath = !argument.empty() && (argument[0] == '/' || argument[0] == '.');
    return hostPath ? argument : ForOutput(argument);
}

} // namespace

int RunTitle(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::fprintf(stderr, "usage: kolva-cli title FILE...\n");
        return 2;
    }
    for (const auto& argument : args) {
        std::string title = "-";
        if (auto location = ArgumentToLocation(argument)) {
            char buffer[kVideoTitleBufferBytes];
            if (ReadVideoTitle(buffer, *location)) {
                title = ForOutput(buffer);
            }
        }
        std::printf("%s\t%s\n", ArgumentForOutput(argument).c_str(), title.c_str());
    }
    return 0;
}

int RunNextName(const std::vector<std::string>& args) {
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: kolva-cli next-name FOLDER\n");
        return 2;
    }
    auto location = ArgumentToLocation(args[0]);
    std::string name = location ? MakeNextVideoName(*location) : std::string();
    std::printf("%s\n", ForOutput(name).c_str());
    return name.empty() ? 1 : 0;
}
