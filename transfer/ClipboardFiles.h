#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files on the clipboard as the Linux desktops put them there: a text/uri-list, GNOME's
// x-special/gnome-copied-files ("copy" or "cut" on its first line, then one URI a line) and KDE's
// application/x-kde-cutselection ("1" for a cut). Newer GNOME Files offers only text, its first line
// "x-special/nautilus-clipboard". A cut is moved by whoever pastes it.

inline constexpr char kGnomeCopiedFilesType[] = "x-special/gnome-copied-files";
inline constexpr char kKdeCutSelectionType[] = "application/x-kde-cutselection";

struct ClipboardFiles {
    std::vector<std::string> hostPaths; ///< the local files named, in order
    bool cut = false;
};

/// GNOME's format for the files of a uri-list (CRLF or LF lines): "copy" or "cut", then each URI on a
/// line of its own.
std::string MakeGnomeCopiedFiles(std::string_view uriList, bool cut);
/// KDE's mark: "1" for a cut, "0" for a copy.
std::string MakeKdeCutSelection(bool cut);

/// What the clipboard offers, each format as its bytes, or nullopt when it is not offered.
struct ClipboardOffer {
    std::optional<std::string> gnomeCopiedFiles;
    std::optional<std::string> uriList;
    std::optional<std::string> kdeCutSelection;
    std::optional<std::string> text;
};

/// The files the clipboard holds: GNOME's format first (it says whether they were cut), then a
/// uri-list (cut when KDE's mark says "1"), then GNOME Files' text. nullopt when no format names a
/// local file. Lines are read as a uri-list is (see ParseUriList); NUL bytes some programs end the
/// data with are ignored.
std::optional<ClipboardFiles> ReadClipboardFiles(const ClipboardOffer& offer);
