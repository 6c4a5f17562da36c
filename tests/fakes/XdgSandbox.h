#pragma once

#include "tests/fakes/OwnProcess.h"
#include "tests/fakes/TempDir.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

/// A desktop of its own for GLib: home, data and configuration folders in a temporary folder, with
/// made-up MIME types, desktop entries and programs that record how they were called. Meant for a
/// test that runs in its own process (RunInOwnProcess with Variables()); inside that child the
/// sandbox is the one its parent made, and every set-up call only writes the same files again.
class XdgSandbox {
public:
    XdgSandbox();

    const std::filesystem::path& Root() const { return m_root; }
    /// The environment that points GLib at the sandbox and at nothing of the machine's.
    EnvironmentChanges Variables() const;

    /// An executable script in the sandbox's bin folder; returns its path.
    std::filesystem::path AddScript(std::string_view name, std::string_view text) const;
    /// A program that records each call's arguments for WaitForCalls; returns its path.
    std::filesystem::path AddRecorder(std::string_view name) const;
    /// A desktop entry of the user's with the given Exec line, claiming `types`; `extra` lines are
    /// added as they stand.
    void AddApplication(std::string_view id, std::string_view name, std::string_view exec,
                        const std::vector<std::string>& types = {}, std::string_view extra = {});
    /// Files whose names match `pattern` ("*.kvt") are of `type`.
    void AddType(std::string_view type, std::string_view pattern);
    /// The user's default application for a type, as the desktop writes it.
    void SetDefault(std::string_view type, std::string_view id) const;
    /// The user's mimeapps.list as it is now; empty when there is none.
    std::string UserMimeApps() const;

    struct Call {
        std::string program;
        std::vector<std::string> arguments;
    };
    /// The calls recorded so far, after waiting (a few seconds at most) until there are `count`.
    std::vector<Call> WaitForCalls(size_t count) const;

private:
    std::optional<TempDir> m_owned;
    std::filesystem::path m_root;
    std::map<std::string, std::string> m_mimeCache; ///< type -> "id;id;"
    std::string m_globs;
};

} // namespace fakes
