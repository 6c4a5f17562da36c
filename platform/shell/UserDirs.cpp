/*
 * Finds the user's folders from the environment, the password database and the user-dirs.dirs
 * file. HomeFolder() is the base: the other base folders fall back to paths below it, and the file
 * is looked up under ConfigHome(). ParseUserDirsValue() picks the line for a key and ParseValue()
 * reads its quoted value; UserFolderHostPath() then accepts the path only if it is an existing
 * folder. Nothing found is cached here, so each call sees the current environment and files.
 */
#include "platform/shell/UserDirs.h"

#include "platform/PathMap.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::shell {
namespace {

// A relative path counts as unset: both give the empty string, on which the callers fall back.
std::string AbsoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// A file that can't be opened reads as empty text, which holds no keys, so the default folder
// names apply.
std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string_view TrimLeft(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    return text;
}

// The size check keeps the root: "/srv/x//" becomes "/srv/x", but "//" becomes "/".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    return path;
}

// One line's value, or nullopt when the line does not have the expected form.
std::optional<std::string> ParseValue(std::string_view rest, std::string_view home) {
    rest = TrimLeft(rest);
    if (rest.empty() || rest.front() != '"') {
        return std::nullopt;
    }
    rest.remove_prefix(1);
    std::string value;
    // The character after $HOME is checked so that "$HOMEWORK/a" is not taken for it. With home
    // "/home/u", "$HOME/Music" starts the value as "/home/u" and the loop below adds "/Music".
    if (rest.substr(0, 5) == "$HOME" && (rest.size() == 5 || rest[5] == '/' || rest[5] == '"')) {
        value.assign(home);
        rest.remove_prefix(5);
    } else if (rest.empty() || rest.front() != '/') {
        return std::nullopt;
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] == '"') {
            return value;
        }
        // A backslash is dropped and the next character taken as it is, so an escaped quote
        // doesn't end the value.
        if (rest[i] == '\\' && i + 1 < rest.size()) {
            ++i;
        }
        value.push_back(rest[i]);
    }
    return std::nullopt; // no closing quote
}

} // namespace

// Tries HOME, then the password entry, then settles for "/". The result has no trailing slash
// unless it is the root.
std::string HomeFolder() {
    std::string home = AbsoluteEnv("HOME");
    if (home.empty()) {
        if (const passwd* entry = getpwuid(getuid()); entry != nullptr && entry->pw_dir != nullptr) {
            home = entry->pw_dir;
        }
    }
    return home.empty() ? std::string("/") : WithoutTrailingSlashes(home);
}

std::string ConfigHome() {
    const std::string value = AbsoluteEnv("XDG_CONFIG_HOME");
    return value.empty() ? HomeFolder() + "/.config" : WithoutTrailingSlashes(value);
}

// The home trash and ProgramsHostPath() both build on this path.
std::string DataHome() {
    const std::string value = AbsoluteEnv("XDG_DATA_HOME");
    return value.empty() ? HomeFolder() + "/.local/share" : WithoutTrailingSlashes(value);
}

std::string StateHome() {
    const std::string value = AbsoluteEnv("XDG_STATE_HOME");
    return value.empty() ? HomeFolder() + "/.local/state" : WithoutTrailingSlashes(value);
}

// The last well-formed line for the key wins, and a malformed one after it doesn't undo it. The
// '=' must follow the key, blanks aside, so a longer key that merely starts with this one is
// passed over.
std::optional<std::string> ParseUserDirsValue(std::string_view text, std::string_view key,
                                              std::string_view home) {
    std::optional<std::string> result;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = TrimLeft(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.substr(0, key.size()) != key) {
            continue;
        }
        line = TrimLeft(line.substr(key.size()));
        if (line.empty() || line.front() != '=') {
            continue;
        }
        if (std::optional<std::string> value = ParseValue(line.substr(1), home)) {
            result = std::move(value);
        }
    }
    return result;
}

// Follows links, so a link to a folder is accepted; a path that stat() can't reach is not a
// folder.
bool IsHostFolder(const std::string& hostPath) {
    struct stat info {};
    return stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::optional<std::string> UserFolderHostPath(UserFolder folder) {
    static constexpr struct {
        const char* key;
        const char* fallback;
    } kKeys[] = {
        {"XDG_DESKTOP_DIR", "Desktop"},
        {"XDG_DOCUMENTS_DIR", "Documents"},
        {"XDG_MUSIC_DIR", "Music"},
        {"XDG_VIDEOS_DIR", "Videos"},
    };
    // The enumerator's value is the row number, so the rows must stay in the order of UserFolder.
    const auto& key = kKeys[static_cast<int>(folder)];
    const std::string home = HomeFolder();
    const std::optional<std::string> value =
        ParseUserDirsValue(ReadWholeFile(ConfigHome() + "/user-dirs.dirs"), key.key, home);
    // Trimming matters for the comparison below: "$HOME/" gives "/home/u/", which equals the home
    // folder only once the slash is gone.
    std::string path = value ? WithoutTrailingSlashes(*value) : home + "/" + key.fallback;
    // A folder set to the home folder itself is how the user turns it off.
    if (path == home || !IsHostFolder(path)) {
        return std::nullopt;
    }
    return path;
}

// Empty also when the folder exists but FromHostPath() finds no location for it.
std::optional<std::string> UserFolderLocation(UserFolder folder) {
    const std::optional<std::string> host = UserFolderHostPath(folder);
    return host ? FromHostPath(*host) : std::nullopt;
}

std::optional<std::string> ProgramsHostPath() {
    std::string path = DataHome() + "/applications";
    return IsHostFolder(path) ? std::optional<std::string>(std::move(path)) : std::nullopt;
}

} // namespace platform::shell
