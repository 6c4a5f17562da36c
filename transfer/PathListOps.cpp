/*
 * Answers whether a path is a folder or its direct child, and whether a path list holds a given
 * text. Both work on the bytes alone and do not ask the file system.
 */
#include "transfer/PathListOps.h"

#include "platform/CodePage.h"
#include "psp/PathHelpers.h"

#include <cstring>

namespace {

// Callers hand over C-style strings; nothing after a zero byte belongs to them.
std::string_view UpToNul(std::string_view text) {
    return text.substr(0, text.find('\0'));
}

bool EndsInSeparator(std::string_view path) {
    bool last = false;
    for (size_t i = 0; i < path.size(); ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(path[i]))) {
            ++i;
            last = false;
        } else {
            last = path[i] == '\\';
        }
    }
    return last;
}

} // namespace

int IsDirectChildOf(std::string_view path, std::string_view folder) {
    path = UpToNul(path);
    folder = UpToNul(folder);
    const size_t n = folder.size();
    if (path.size() < n || CompareNoCaseDbcs(path, folder, static_cast<int>(n)) != 0) {
        return 0;
    }
    std::string_view rest = path.substr(n);
    // Without this, "P:\V2" would count as lying in "P:\V", as the rest is "2". A folder such as
    // "P:\" already ends in its separator, so the rest may begin with a name.
    if (!rest.empty() && rest.front() != '\\' && !EndsInSeparator(folder)) {
        return 0;
    }
    if (!rest.empty() && rest.front() == '\\') {
        rest.remove_prefix(1);
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        if (platform::IsLeadByte(static_cast<unsigned char>(rest[i]))) {
            ++i;
        } else if (rest[i] == '\\') {
            return 0;
        }
    }
    return 1;
}

int PathListContains(const char* list, std::string_view text) {
    text = UpToNul(text);
    if (text.empty()) {
        return 0;
    }
    // An empty entry ends the list, so it must close with a second NUL after the last entry's own.
    for (const char* entry = list; *entry != '\0'; entry += std::strlen(entry) + 1) {
        if (std::string_view(entry) == text) {
            return 1;
        }
    }
    return 0;
}
