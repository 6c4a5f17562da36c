/*
 * Converts between text/uri-list data and path lists. Reading splits the text into lines, turns
 * each file: line into a host path and maps that to a location string through FromHostPath;
 * writing takes the other direction through ToHostPath and percent-escapes the result. An entry
 * that fails a step is dropped by itself and the rest go on, so a result can have fewer entries
 * than its input. No state is kept between calls.
 */
#include "platform/UriList.h"

#include "platform/PathList.h"
#include "platform/PathMap.h"
#include "platform/TextCodec.h"

#include <optional>

namespace platform {

namespace {

constexpr std::string_view kScheme = "file:";

bool EqualNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// Bytes a URI never carries raw: a space or control byte is no part of one, and '?' or '#' would
// begin a query or fragment, which a file name cannot be cut at.
bool IsForbiddenRaw(unsigned char byte) {
    return byte <= 0x20 || byte == 0x7F || byte == '?' || byte == '#';
}

// One name of the path: its escapes decoded strictly, since a guessed byte names another file.
std::optional<std::string> DecodeName(std::string_view raw) {
    std::string name;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (IsForbiddenRaw(static_cast<unsigned char>(raw[i]))) {
            return std::nullopt;
        }
        if (raw[i] != '%') {
            name += raw[i];
            continue;
        }
        // Both digits must lie inside this name: for "a%4" i is 1 and i + 2 equals the size 3, so
        // the name is refused.
        if (i + 2 >= raw.size()) {
            return std::nullopt;
        }
        const int high = HexDigitValue(raw[i + 1]);
        const int low = HexDigitValue(raw[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        const char byte = static_cast<char>(high * 16 + low);
        // A decoded '/' would split one name into two, and a NUL would end the path early for a
        // call that takes a C string.
        if (byte == '\0' || byte == '/') {
            return std::nullopt;
        }
        name += byte;
        i += 2;
    }
    // Tested after decoding, so that "%2E%2E" is refused just like "..".
    if (name == "." || name == "..") {
        return std::nullopt;
    }
    return name;
}

// The host path of one line, or nullopt when the line names no local file.
std::optional<std::string> ParseFileUri(std::string_view line) {
    if (line.size() < kScheme.size() || !EqualNoCaseAscii(line.substr(0, kScheme.size()), kScheme)) {
        return std::nullopt;
    }
    std::string_view rest = line.substr(kScheme.size());
    if (rest.substr(0, 2) == "//") {
        rest.remove_prefix(2);
        const size_t slash = rest.find('/');
        if (slash == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !EqualNoCaseAscii(host, "localhost")) {
            return std::nullopt;
        }
        rest.remove_prefix(slash);
    }
    // Relative references and "//server/share" paths name nothing on this machine.
    if (rest.empty() || rest.front() != '/' || rest.substr(0, 2) == "//") {
        return std::nullopt;
    }
    std::string path;
    size_t position = 1;
    while (true) {
        const size_t slash = rest.find('/', position);
        // For the last name slash is npos, and npos - position still exceeds what is left, so
        // substr stops at the end of the text.
        const std::string_view raw = rest.substr(position, slash - position);
        std::optional<std::string> name = DecodeName(raw);
        if (!name) {
            return std::nullopt;
        }
        // An empty name passes DecodeName, so "/a/" keeps its trailing slash and "/" alone yields
        // "/".
        path += '/';
        path += *name;
        if (slash == std::string_view::npos) {
            break;
        }
        position = slash + 1;
    }
    return path;
}

bool IsUnreserved(unsigned char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

} // namespace

std::vector<std::string> ParseUriList(std::string_view text) {
    std::vector<std::string> paths;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // The last line may lack a newline; the whole remainder is then consumed, which ends the
        // loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (std::optional<std::string> path = ParseFileUri(line)) {
            paths.push_back(std::move(*path));
        }
    }
    return paths;
}

std::string PercentEscape(std::string_view text, bool (*keep)(unsigned char byte)) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Made unsigned before the shift, so that a byte above 0x7F still gives table indexes from
        // 0 to 15: 0xE3 is written as "%E3".
        const auto byte = static_cast<unsigned char>(c);
        if (keep(byte)) {
            escaped += c;
        } else {
            escaped += '%';
            escaped += kHex[byte >> 4];
            escaped += kHex[byte & 0xF];
        }
    }
    return escaped;
}

bool IsUnreservedOrSlash(unsigned char byte) {
    return IsUnreserved(byte) || byte == '/';
}

std::string HostPathToFileUri(std::string_view hostPath) {
    return std::string(kScheme) + "//" + PercentEscape(hostPath, IsUnreservedOrSlash);
}

std::string UriListToPathList(std::string_view text) {
    std::vector<std::string> locations;
    for (const std::string& path : ParseUriList(text)) {
        if (std::optional<std::string> location = FromHostPath(path)) {
            locations.push_back(std::move(*location));
        }
    }
    return MakePathList(locations);
}

std::string PathListToUriList(const char* list, size_t capacity) {
    std::string text;
    // A list that is not ended gives the same empty text as one in which no entry has a host path.
    const auto entries = SplitPathList(list, capacity);
    if (!entries) {
        return text;
    }
    for (std::string_view entry : *entries) {
        if (const std::optional<std::string> hostPath = ToHostPath(entry)) {
            text += HostPathToFileUri(*hostPath);
            text += "\r\n";
        }
    }
    return text;
}

} // namespace platform
