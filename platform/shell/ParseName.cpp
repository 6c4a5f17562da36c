#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/shell/Folders.h"
#include "platform/shell/UserDirs.h"

#include <sys/stat.h>
#include <vector>

// Location strings to lists. A drive path is listed as the file system spells it, whatever case was
// typed, and only when everything along it exists, as the shell's own parsing requires.
namespace platform::shell {
namespace {

// The names between backslashes, stepping over double-byte characters whole, with "." dropped and
// ".." taking the name before it away, never above the drive's root, as a typed path is read by its
// text. nullopt for a path with an empty part (a single trailing backslash is allowed).
std::optional<std::vector<std::string_view>> SplitComponents(std::string_view rest) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= rest.size(); ++i) {
        if (i < rest.size() && IsLeadByte(static_cast<unsigned char>(rest[i]))) {
            ++i;
            continue;
        }
        if (i == rest.size() || rest[i] == '\\') {
            parts.push_back(rest.substr(start, i - start));
            start = i + 1;
        }
    }
    if (parts.size() > 1 && parts.back().empty()) {
        parts.pop_back();
    }
    std::vector<std::string_view> names;
    for (std::string_view part : parts) {
        if (part.empty()) {
            return std::nullopt;
        }
        if (part == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
        } else if (part != ".") {
            names.push_back(part);
        }
    }
    return names;
}

std::optional<std::string> DrivePathBytes(std::string_view location) {
    if (location.size() < 2 || location[1] != ':') {
        return std::nullopt;
    }
    const char letter = static_cast<char>(location[0] & ~0x20);
    if (letter < 'A' || letter > 'Z' || (location.size() > 2 && location[2] != '\\')) {
        return std::nullopt;
    }
    const std::optional<VolumeEntry> volume = Volumes().GetVolume(letter - 'A');
    if (!volume || !volume->hasMedium || volume->hostFolder.empty()) {
        return std::nullopt;
    }
    std::string bytes;
    AppendItem(bytes, ItemKind::Virtual, static_cast<uint8_t>(VirtualFolder::Computer), {});
    AppendItem(bytes, ItemKind::Drive, static_cast<uint8_t>(letter), {});
    const std::string root{letter, ':', '\\'};
    const std::string_view rest = location.size() > 3 ? location.substr(3) : std::string_view();
    const std::optional<std::vector<std::string_view>> typed =
        rest.empty() ? std::vector<std::string_view>() : SplitComponents(rest);
    if (!typed) {
        return std::nullopt;
    }
    if (typed->empty()) {
        return IsHostFolder(volume->hostFolder) ? std::optional<std::string>(bytes) : std::nullopt;
    }
    std::string joined = root;
    for (size_t i = 0; i < typed->size(); ++i) {
        joined.append(i == 0 ? "" : "\\").append((*typed)[i]);
    }
    const std::optional<std::string> host = ToHostPath(joined);
    struct stat info {};
    if (!host || stat(host->c_str(), &info) != 0) {
        return std::nullopt;
    }
    // The names as the file system has them: what follows the drive's folder in the resolved path.
    std::string mount = volume->hostFolder;
    while (mount.size() > 1 && mount.back() == '/') {
        mount.pop_back();
    }
    const size_t prefix = mount == "/" ? 1 : mount.size() + 1;
    if (host->size() <= prefix || host->compare(0, prefix - 1, mount, 0, prefix - 1) != 0 ||
        (*host)[prefix - 1] != '/') {
        return std::nullopt;
    }
    std::string canonical = root;
    std::string_view relative = std::string_view(*host).substr(prefix);
    size_t count = 0;
    while (!relative.empty()) {
        const size_t slash = relative.find('/');
        const std::string_view hostName = relative.substr(0, slash);
        relative.remove_prefix(slash == std::string_view::npos ? relative.size() : slash + 1);
        const std::optional<std::string> name = HostNameToAnsi(hostName);
        if (!name || name->empty()) {
            return std::nullopt;
        }
        const bool last = relative.empty();
        const bool folder = !last || S_ISDIR(info.st_mode);
        if (!AppendItem(bytes, ItemKind::Entry, folder ? kEntryFolder : 0, *name)) {
            return std::nullopt;
        }
        canonical = JoinLocation(canonical, *name);
        ++count;
    }
    if (count != typed->size() || canonical.size() > kMaxPathBytes) {
        return std::nullopt;
    }
    return bytes;
}

} // namespace

std::optional<std::string> ParseLocationBytes(std::string_view location) {
    if (location.substr(0, 2) == "::") {
        const std::optional<VirtualFolder> folder = VirtualFolderOfParsingName(location);
        if (!folder) {
            return std::nullopt;
        }
        if (*folder == VirtualFolder::Documents) {
            // My Documents is an ordinary folder of the file system under its own name.
            const std::optional<std::string> documents = UserFolderLocation(UserFolder::Documents);
            return documents ? DrivePathBytes(*documents) : std::nullopt;
        }
        std::string bytes;
        AppendItem(bytes, ItemKind::Virtual, static_cast<uint8_t>(*folder), {});
        return bytes;
    }
    if (!location.empty() && location.front() == '/') {
        // A host path typed by a Linux user names the same folder as its drive path.
        const std::optional<std::string> host = AnsiToHost(location);
        const std::optional<std::string> drivePath = host ? FromHostPath(*host) : std::nullopt;
        return drivePath ? DrivePathBytes(*drivePath) : std::nullopt;
    }
    return DrivePathBytes(location);
}

std::optional<std::string> LocationListBytes(std::string_view location) {
    return DrivePathBytes(location);
}

} // namespace platform::shell
