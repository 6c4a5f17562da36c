#include "platform/shell/TrashInfo.h"

#include "platform/TextCodec.h"

namespace platform::shell {

std::optional<std::string> TrashInfoOriginalName(std::string_view text) {
    // A key means what its group says; a Path= of another group, or before any, names nothing.
    bool inTrashInfo = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.substr(0, 1) == "[") {
            inTrashInfo = line == "[Trash Info]";
        } else if (inTrashInfo && line.substr(0, 5) == "Path=") {
            std::string path = PercentDecode(line.substr(5));
            while (!path.empty() && path.back() == '/') {
                path.pop_back();
            }
            const size_t slash = path.rfind('/');
            std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
            return name.empty() ? std::nullopt : std::optional<std::string>(name);
        }
    }
    return std::nullopt;
}

} // namespace platform::shell
