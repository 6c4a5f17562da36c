// Arbitrary text as the drives made up from the environment. Every entry is either a drive or named
// as malformed, letters are unique, folders are absolute and clean, and the drives written back out
// read in again as the same drives.
#include "platform/linux/SimulatedDrives.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using platform::VolumeEntry;
using platform::host::ParseSimulatedDrives;
using platform::host::SimulatedDrives;

// What a relative or home-based folder may be resolved against; the views point at string
// literals, so they outlive every run.
struct Places {
    std::string_view home;
    std::string_view workingFolder;
};

// The rows cover both folders given, each one empty in turn and both empty, with the root folder
// as the shortest one given.
constexpr Places kPlaces[] = {
    {"/home/alice", "/work"},
    {"", "/"},
    {"/", ""},
    {"", ""},
};

// Strips only spaces and tabs, and returns a view into the caller's text; an all-blank text
// becomes empty.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    return text;
}

// Counts the non-blank pieces between semicolons without using the parser, so the two can be held
// against each other. "A=empty; ;B=empty;" counts 2: the blank piece adds nothing, and the last
// semicolon leaves no text.
size_t CountEntries(std::string_view text) {
    size_t count = 0;
    while (!text.empty()) {
        size_t end = text.find(';');
        count += !Trim(text.substr(0, end)).empty();
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    return count;
}

std::string KindName(const VolumeEntry& drive) {
    const std::string_view word = platform::DriveKindWord(drive.driveType, drive.floppy);
    if (word.empty()) {
        __builtin_trap();
    }
    return std::string(word);
}

void CheckDrive(const VolumeEntry& drive) {
    if (drive.letter < 'A' || drive.letter > 'Z') {
        __builtin_trap();
    }
    // WriteOut gives such a drive only "=empty", so any other kind, a floppy flag or a folder
    // would be lost on the way back.
    if (!drive.hasMedium) {
        if (!drive.hostFolder.empty() || drive.driveType != platform::DRIVE_REMOVABLE || drive.floppy) {
            __builtin_trap();
        }
        return;
    }
    const std::string& folder = drive.hostFolder;
    // A semicolon in a folder would split its entry when written out. The size test lets the root
    // "/" keep its slash.
    if (folder.empty() || folder.front() != '/' || folder.find('\0') != std::string::npos ||
        folder.find(';') != std::string::npos || (folder.size() > 1 && folder.back() == '/')) {
        __builtin_trap();
    }
}

std::string WriteOut(const SimulatedDrives& parsed) {
    std::string text;
    for (const VolumeEntry& drive : parsed.drives) {
        text += drive.letter;
        text += drive.hasMedium ? std::string("=") + KindName(drive) + ":" + drive.hostFolder : "=empty";
        text += ';';
    }
    return text;
}

// Compares by position, so the order of the drives must survive the round trip too.
bool SameDrives(const SimulatedDrives& a, const SimulatedDrives& b) {
    if (a.drives.size() != b.drives.size()) {
        return false;
    }
    for (size_t i = 0; i < a.drives.size(); ++i) {
        const VolumeEntry& x = a.drives[i];
        const VolumeEntry& y = b.drives[i];
        if (x.letter != y.letter || x.driveType != y.driveType || x.floppy != y.floppy ||
            x.hasMedium != y.hasMedium || x.hostFolder != y.hostFolder) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) {
        return 0;
    }
    // The first byte only picks the row: 6 % 4 gives row 2, home "/" and no working folder.
    const Places& places = kPlaces[data[0] % std::size(kPlaces)];
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    SimulatedDrives parsed = ParseSimulatedDrives(text, places.home, places.workingFolder);

    // An entry dropped silently or reported twice upsets this sum.
    if (parsed.drives.size() + parsed.malformed.size() != CountEntries(text)) {
        __builtin_trap();
    }
    uint32_t taken = 0;
    for (const VolumeEntry& drive : parsed.drives) {
        // Must precede the shift below: it proves the letter lies in A to Z, which keeps the shift
        // within 0 to 25. C gives 1 << 2.
        CheckDrive(drive);
        uint32_t bit = 1u << (drive.letter - 'A');
        if (taken & bit) {
            __builtin_trap();
        }
        taken |= bit;
    }
    for (const std::string& entry : parsed.malformed) {
        if (entry.empty() || entry.find(';') != std::string::npos || Trim(entry) != entry) {
            __builtin_trap();
        }
    }
    // Written out, the folders are absolute: neither the home nor the working folder may matter.
    // A folder ending in a blank does not survive the trim of its entry, so such drives are skipped.
    for (const VolumeEntry& drive : parsed.drives) {
        if (!drive.hostFolder.empty() && Trim(drive.hostFolder) != drive.hostFolder) {
            // One such drive ends the run for the whole input, since the lists are compared whole.
            return 0;
        }
    }
    SimulatedDrives again = ParseSimulatedDrives(WriteOut(parsed), "", "");
    if (!again.malformed.empty() || !SameDrives(parsed, again)) {
        __builtin_trap();
    }
    return 0;
}
