#pragma once

#include <QString>
#include <optional>
#include <string>

// The address box takes the paths of this machine as its users type them in a terminal or another
// file manager: "/home/me/Videos", "~", "~/Videos". Each is opened under its drive's name.

/// The host path (UTF-8) that typed text names when it is an absolute path or begins with "~" or
/// "~/" (the home folder); "." and ".." are taken by their text, repeated and trailing slashes
/// dropped. nullopt for any other text (a location string, a special folder's name, a relative name).
std::optional<std::string> TypedHostPath(const QString& typed, const QString& homeFolder);

/// A typed host path as a location string, or why it cannot be opened.
struct HostPathLocation {
    std::optional<std::string> location;
    QString problem; ///< for the status bar, naming the path as typed
};

/// Maps a host path through the drive table to its location string.
HostPathLocation LocationOfHostPath(const std::string& hostPath, const QString& typed);

/// What the status bar says when a typed location cannot be opened.
QString LocationNotFoundText(const QString& typed);
