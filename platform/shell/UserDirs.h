#pragma once

#include <optional>
#include <string>
#include <string_view>

// The user's own folders as the XDG base-directory and user-dirs conventions place them. Read afresh on
// every call, so a test can point HOME or XDG_CONFIG_HOME elsewhere.
namespace platform::shell {

enum class UserFolder { Desktop, Documents, Music, Videos };

/// $HOME, else the password database's home folder.
std::string HomeFolder();
/// $XDG_CONFIG_HOME when absolute, else ~/.config.
std::string ConfigHome();
/// $XDG_DATA_HOME when absolute, else ~/.local/share.
std::string DataHome();
/// $XDG_STATE_HOME when absolute, else ~/.local/state.
std::string StateHome();

/// The value of one key ("XDG_DOCUMENTS_DIR") in user-dirs.dirs text, with "$HOME" expanded and
/// backslash escapes undone; the last valid line wins. nullopt when no valid line sets it. Values must
/// be quoted and begin with "$HOME" or "/".
std::optional<std::string> ParseUserDirsValue(std::string_view text, std::string_view key,
                                              std::string_view home);

/// The host folder of a user folder: the user-dirs entry, or ~/Desktop etc. without one. nullopt when
/// the entry is disabled (set to the home folder itself) or the folder does not exist.
std::optional<std::string> UserFolderHostPath(UserFolder folder);
/// The same as a location string; nullopt also when it cannot be represented.
std::optional<std::string> UserFolderLocation(UserFolder folder);

/// The applications folder in the user's data folder, when it exists.
std::optional<std::string> ProgramsHostPath();

/// True when a host path names an existing folder.
bool IsHostFolder(const std::string& hostPath);

} // namespace platform::shell
