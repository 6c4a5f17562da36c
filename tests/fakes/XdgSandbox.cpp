/*
 * Builds a tree of XDG folders that GLib reads in place of the machine's, and reads back how the
 * programs in it were called. The Add calls write plain files under m_root; AddApplication and
 * AddType also keep what was added so far, in m_mimeCache and m_globs, and rewrite their index
 * file whole. Recorder scripts leave one file per call in "calls", which WaitForCalls polls and
 * ParseCall takes apart. A child process finds its parent's tree through the variable that
 * Variables() passes on.
 */
#include "tests/fakes/XdgSandbox.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace fakes {
namespace {

constexpr const char* kRootVariable = "KOLVA_TEST_XDG_ROOT";

std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Desktop entries and scripts name sandbox paths unquoted; a temporary folder with other characters
// would need the quoting rules of both, so it is refused plainly instead.
void RequirePlainPath(const std::filesystem::path& path) {
    const std::string text = path.string();
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               std::string_view("/._-").find(c) != std::string_view::npos;
    });
    if (!plain) {
        throw std::runtime_error("the temporary folder's path needs quoting: " + text);
    }
}

// A record is the program's name, the argument count and the arguments, each ended by a NUL:
// "play", "2", "a", "b" are four fields, and 4 >= 2 + 2. The count is needed because the shell's
// printf writes one NUL even without arguments; that gives a third, empty field, which a count of
// 0 keeps out. Text after the last NUL is dropped, and a record with too few fields gives nullopt.
std::optional<XdgSandbox::Call> ParseCall(const std::string& record) {
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t end; (end = record.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(record.substr(start, end - start));
    }
    if (fields.size() < 2) {
        return std::nullopt;
    }
    const size_t count = std::stoul(fields[1]);
    if (fields.size() < 2 + count) {
        return std::nullopt;
    }
    return XdgSandbox::Call{fields[0], {fields.begin() + 2, fields.begin() + 2 + static_cast<long>(count)}};
}

} // namespace

XdgSandbox::XdgSandbox() {
    const char* inherited = std::getenv(kRootVariable);
    // In the child m_owned stays empty, so its destructor removes nothing and the folder remains
    // the parent's to delete.
    if (InOwnProcess() && inherited != nullptr) {
        m_root = inherited;
    } else {
        m_owned.emplace();
        m_root = m_owned->Path();
    }
    RequirePlainPath(m_root);
    for (const char* folder :
         {"home", "data/applications", "data/mime", "system", "config", "calls", "bin"}) {
        // Folders that exist already are no error here, which lets the child run the same set-up
        // over its parent's tree.
        std::filesystem::create_directories(m_root / folder);
    }
}

EnvironmentChanges XdgSandbox::Variables() const {
    const auto at = [this](const char* folder) {
        return std::optional<std::string>((m_root / folder).string());
    };
    // Both search lists name "system", which is created but left empty: with the variables unset,
    // GLib would fall back to the machine's own folders.
    return {{kRootVariable, m_root.string()},      {"HOME", at("home")},
            {"XDG_DATA_HOME", at("data")},         {"XDG_DATA_DIRS", at("system")},
            {"XDG_CONFIG_HOME", at("config")},     {"XDG_CONFIG_DIRS", at("system")},
            {"XDG_CACHE_HOME", at("home/.cache")}, {"XDG_STATE_HOME", at("home/.state")},
            {"XDG_CURRENT_DESKTOP", std::nullopt}, {"GIO_USE_VFS", std::string("local")}};
}

std::filesystem::path XdgSandbox::AddScript(std::string_view name, std::string_view text) const {
    const std::filesystem::path path = m_root / "bin" / name;
    WriteBytes(path, text);
    // The file is written without the right to execute, so it is granted afterwards.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

std::filesystem::path XdgSandbox::AddRecorder(std::string_view name) const {
    // One file per call, renamed into place when whole, so that calls running at once never mix.
    const std::string calls = (m_root / "calls").string();
    // The folder goes into the script unquoted, which RequirePlainPath in the constructor makes
    // possible. `name` stands between single quotes and must not contain one.
    return AddScript(name, "#!/bin/sh\n"
                           "call=$(mktemp -p " +
                               calls +
                               " call.XXXXXX) || exit 1\n"
                               "{ printf '%s\\0' '" +
                               std::string(name) +
                               "' \"$#\"; printf '%s\\0' \"$@\"; } > \"$call\"\n"
                               "mv \"$call\" \"$call.done\"\n");
}

void XdgSandbox::AddApplication(std::string_view id, std::string_view name, std::string_view exec,
                                const std::vector<std::string>& types, std::string_view extra) {
    std::string entry = "[Desktop Entry]\nType=Application\nName=" + std::string(name) +
                        "\nExec=" + std::string(exec) + "\n" + std::string(extra);
    // `extra` comes just before this line and has to end in a newline, or MimeType= would be
    // joined to its last line.
    if (!types.empty()) {
        entry += "MimeType=";
        for (const std::string& type : types) {
            entry += type + ";";
            // Ids pile up over the calls: a.desktop and then b.desktop for one type give
            // "a.desktop;b.desktop;".
            m_mimeCache[type] += std::string(id) + ";";
        }
        entry += "\n";
    }
    WriteBytes(m_root / "data/applications" / id, entry);
    // GIO learns which entries claim a type from the cache that the desktop keeps beside them.
    std::string cache = "[MIME Cache]\n";
    for (const auto& [type, ids] : m_mimeCache) {
        cache += type + "=" + ids + "\n";
    }
    WriteBytes(m_root / "data/applications/mimeinfo.cache", cache);
}

void XdgSandbox::AddType(std::string_view type, std::string_view pattern) {
    m_globs += "50:" + std::string(type) + ":" + std::string(pattern) + "\n";
    WriteBytes(m_root / "data/mime/globs2", m_globs);
}

void XdgSandbox::SetDefault(std::string_view type, std::string_view id) const {
    // The file is replaced whole, so the default set last is the only one left in it.
    WriteBytes(m_root / "config/mimeapps.list",
               "[Default Applications]\n" + std::string(type) + "=" + std::string(id) + "\n");
}

std::string XdgSandbox::UserMimeApps() const {
    return ReadWhole(m_root / "config/mimeapps.list");
}

// May return fewer calls than `count` when the time runs out, or more when more were recorded.
// Their order is that of the directory listing, not of the calls. A `count` of 0 returns after one
// look.
std::vector<XdgSandbox::Call> XdgSandbox::WaitForCalls(size_t count) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::vector<Call> calls;
    do {
        // Each round reads all the files again, so the last round's results must go first or calls
        // would be counted twice.
        calls.clear();
        for (const auto& file : std::filesystem::directory_iterator(m_root / "calls")) {
            if (file.path().extension() == ".done") {
                if (std::optional<Call> call = ParseCall(ReadWhole(file.path()))) {
                    calls.push_back(std::move(*call));
                }
            }
        }
        if (calls.size() >= count) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < deadline);
    return calls;
}

} // namespace fakes
