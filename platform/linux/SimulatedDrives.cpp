/*
 * Turns text such as "P=fixed:/srv/data;E=empty" into volume entries and maps a drive type back to
 * its word. The text is cut at semicolons, each piece is split into letter, kind and folder, and
 * the folder is then expanded. A failure at any of these steps comes back as nullopt and sends the
 * whole piece to the malformed list, so one bad entry does not stop the rest. One table of kinds
 * serves both directions.
 */
#include "platform/linux/SimulatedDrives.h"

#include <optional>

namespace platform::host {

namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

struct DriveKind {
    std::string_view name;
    unsigned driveType;
    bool floppy;
};

// "removable" and "floppy" share a drive type, so the flag is needed to tell them apart on the way
// back to a word. "empty" takes no folder and is handled in ParseEntry instead.
constexpr DriveKind kKinds[] = {
    {"removable", DRIVE_REMOVABLE, false}, {"fixed", DRIVE_FIXED, false},   {"cdrom", DRIVE_CDROM, false},
    {"floppy", DRIVE_REMOVABLE, true},     {"remote", DRIVE_REMOTE, false},
};

std::optional<std::string> ExpandFolder(std::string_view folder, std::string_view home,
                                        std::string_view workingFolder) {
    std::string expanded;
    for (std::string_view prefix : {"${HOME}", "$HOME", "~"}) {
        // The prefix must be the whole first component: with home "/home/u", "~/stick" becomes
        // "/home/u/stick", while "~x/stick" is left alone and counts as a relative path.
        if (folder.substr(0, prefix.size()) == prefix &&
            (folder.size() == prefix.size() || folder[prefix.size()] == '/')) {
            if (home.empty()) {
                return std::nullopt;
            }
            expanded = std::string(home) + std::string(folder.substr(prefix.size()));
            break;
        }
    }
    if (expanded.empty()) {
        expanded = std::string(folder);
    }
    if (expanded.empty() || expanded.find('\0') != std::string::npos) {
        return std::nullopt;
    }
    if (expanded.front() != '/') {
        if (workingFolder.empty()) {
            return std::nullopt;
        }
        expanded = std::string(workingFolder) + "/" + expanded;
    }
    // Stops at one character so that "/" survives; "/srv/data//" becomes "/srv/data".
    while (expanded.size() > 1 && expanded.back() == '/') {
        expanded.pop_back();
    }
    return expanded;
}

std::optional<VolumeEntry> ParseEntry(std::string_view entry, std::string_view home,
                                      std::string_view workingFolder) {
    if (entry.size() < 3 || entry[1] != '=') {
        return std::nullopt;
    }
    char letter = entry[0];
    if (letter >= 'a' && letter <= 'z') {
        letter = static_cast<char>(letter - 'a' + 'A');
    }
    if (letter < 'A' || letter > 'Z') {
        return std::nullopt;
    }
    VolumeEntry volume;
    volume.letter = letter;
    std::string_view rest = entry.substr(2);
    if (rest == "empty") {
        volume.driveType = DRIVE_REMOVABLE;
        volume.hasMedium = false;
        return volume;
    }
    // The first colon ends the kind, so the folder itself may contain colons.
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view kindName = rest.substr(0, colon);
    for (const auto& kind : kKinds) {
        if (kind.name == kindName) {
            auto folder = ExpandFolder(Trim(rest.substr(colon + 1)), home, workingFolder);
            if (!folder) {
                return std::nullopt;
            }
            volume.driveType = kind.driveType;
            volume.floppy = kind.floppy;
            volume.hostFolder = *folder;
            return volume;
        }
    }
    return std::nullopt;
}

} // namespace

SimulatedDrives ParseSimulatedDrives(std::string_view text, std::string_view home,
                                     std::string_view workingFolder) {
    SimulatedDrives result;
    uint32_t taken = 0;
    while (!text.empty()) {
        size_t end = text.find(';');
        std::string_view entry = Trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (entry.empty()) {
            continue;
        }
        auto volume = ParseEntry(entry, home, workingFolder);
        // Bit 0 stands for A, so D gives 1 << 3 = 8.
        uint32_t bit = volume ? 1u << (volume->letter - 'A') : 0;
        // The first valid entry for a letter wins. A failed one does not claim its letter: in
        // "P=bad;P=fixed:/a" the second entry still becomes P.
        if (!volume || (taken & bit)) {
            result.malformed.emplace_back(entry);
            continue;
        }
        taken |= bit;
        result.drives.push_back(std::move(*volume));
    }
    return result;
}

} // namespace platform::host

namespace platform {

std::string_view DriveKindWord(unsigned driveType, bool floppy) {
    for (const auto& kind : host::kKinds) {
        if (kind.driveType == driveType && kind.floppy == floppy) {
            return kind.name;
        }
    }
    return {};
}

} // namespace platform
