#include "platform/PathMap.h"

#include "platform/ByteWords.h"
#include "platform/CodePage.h"
#include "platform/Utf8.h"
#include "platform/Volumes.h"
#include "platform/linux/FolderIndex.h"
#include "platform/linux/ResolvedPath.h"

#include <algorithm>
#include <sys/stat.h>
#include <vector>

namespace platform {

namespace host {

namespace {

bool Exists(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0;
}

bool IsBelow(std::string_view path, std::string_view folder) {
    if (folder == "/") {
        return !path.empty() && path.front() == '/';
    }
    return path.substr(0, folder.size()) == folder &&
           (path.size() == folder.size() || path[folder.size()] == '/');
}

// The names of a location below its drive, in UTF-8; ".." goes up no further than the drive's root,
// so that no location reaches outside its drive.
std::optional<std::vector<std::string>> SplitNames(std::string_view rest) {
    auto host = AnsiToHost(rest);
    if (!host) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    size_t pos = 0;
    while (pos <= host->size()) {
        size_t end = host->find('\\', pos);
        if (end == std::string::npos) {
            end = host->size();
        }
        std::string name = host->substr(pos, end - pos);
        pos = end + 1;
        if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
            return std::nullopt;
        }
        if (name.empty() || name == ".") {
            continue;
        }
        if (name == "..") {
            if (!names.empty()) {
                names.pop_back();
            }
            continue;
        }
        names.push_back(std::move(name));
    }
    return names;
}

} // namespace

std::string JoinHostPath(const std::string& folder, std::string_view name) {
    std::string path = folder;
    if (path.empty() || path.back() != '/') {
        path += '/';
    }
    path += name;
    return path;
}

namespace {

struct LocationNames {
    std::string volumeFolder;
    std::vector<std::string> names;
};

// The drive's folder and the names below it; nullopt when the location cannot name a host path.
std::optional<LocationNames> TakeApart(std::string_view location) {
    int index = DriveIndexOf(location);
    if (index < 0 || location.size() > kMaxPathBytes) {
        return std::nullopt;
    }
    std::string_view rest = location.substr(2);
    if (!rest.empty() && rest.front() != '\\') {
        return std::nullopt; // "X:name" is relative to a current folder, which we do not keep
    }
    auto volume = Volumes().GetVolume(index);
    if (!volume || volume->hostFolder.empty()) {
        return std::nullopt;
    }
    auto names = SplitNames(rest);
    if (!names) {
        return std::nullopt;
    }
    return LocationNames{std::move(volume->hostFolder), std::move(*names)};
}

} // namespace

std::optional<std::string> HostPathAsWritten(std::string_view location) {
    // Built in one pass rather than through the list of names: a listing asks this for every video.
    const int index = DriveIndexOf(location);
    if (index < 0 || location.size() > kMaxPathBytes || (location.size() > 2 && location[2] != '\\')) {
        return std::nullopt;
    }
    // ASCII reads the same in every code page and in UTF-8.
    std::string_view rest = location.substr(2);
    std::optional<std::string> converted;
    if (!utf8::IsAscii(rest)) {
        converted = AnsiToHost(rest);
        if (!converted) {
            return std::nullopt;
        }
        rest = *converted;
    }
    std::optional<VolumeEntry> volume = Volumes().GetVolume(index);
    if (!volume || volume->hostFolder.empty()) {
        return std::nullopt;
    }
    std::string path = std::move(volume->hostFolder);
    const size_t root = path.size();
    path.reserve(root + rest.size() + 1);
    while (!rest.empty()) {
        const size_t end = std::min(rest.find('\\'), rest.size());
        const std::string_view name = rest.substr(0, end);
        rest.remove_prefix(std::min(end + 1, rest.size()));
        if (name.empty() || name == ".") {
            continue;
        }
        if (std::any_of(name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; })) {
            return std::nullopt;
        }
        if (name == "..") {
            // Up one name, never above the drive's folder.
            const size_t slash = path.rfind('/');
            path.resize(slash == std::string::npos || slash < root ? root : slash);
            continue;
        }
        if (path.back() != '/') {
            path += '/';
        }
        path.append(name);
    }
    return path;
}

std::optional<ResolvedPath> ResolveLocation(std::string_view location) {
    auto parts = TakeApart(location);
    if (!parts) {
        return std::nullopt;
    }
    const std::vector<std::string>* names = &parts->names;
    ResolvedPath resolved;
    resolved.volumeFolder = parts->volumeFolder;
    resolved.path = parts->volumeFolder;
    if (names->empty()) {
        return resolved;
    }
    resolved.givenName = names->back();
    // The common cases first: the path as written exists, or all of it but its last name does.
    std::string folder = parts->volumeFolder;
    for (size_t i = 0; i + 1 < names->size(); ++i) {
        folder = JoinHostPath(folder, (*names)[i]);
    }
    std::string exact = JoinHostPath(folder, names->back());
    if (Exists(exact)) {
        resolved.folder = std::move(folder);
        resolved.path = std::move(exact);
        resolved.exists = true;
        return resolved;
    }
    size_t first = 0;
    if (names->size() > 1 && Exists(folder)) {
        resolved.path = folder;
        first = names->size() - 1;
    }
    bool resolving = true;
    for (size_t i = first; i < names->size(); ++i) {
        const std::string& name = (*names)[i];
        resolved.folder = resolved.path;
        std::string next = JoinHostPath(resolved.path, name);
        // The last name is known to be missing as written; the others are tried exactly first.
        if (resolving && (i + 1 == names->size() || !Exists(next))) {
            auto match = FolderIndex::Shared().Find(resolved.path, name);
            resolving = match.has_value();
            resolved.path = match ? JoinHostPath(resolved.path, *match) : next;
        } else {
            resolved.path = std::move(next);
        }
    }
    resolved.exists = resolving;
    return resolved;
}

} // namespace host

std::optional<std::string> ToHostPath(std::string_view location) {
    auto resolved = host::ResolveLocation(location);
    if (!resolved) {
        return std::nullopt;
    }
    return std::move(resolved->path);
}

std::optional<std::string> FromHostPath(std::string_view hostPath) {
    if (hostPath.empty() || hostPath.front() != '/') {
        return std::nullopt;
    }
    int bestIndex = -1;
    std::string bestFolder;
    for (const VolumeEntry& volume : Volumes().GetVolumes()) {
        if (!volume.hasMedium || volume.hostFolder.empty()) {
            continue;
        }
        const int index = volume.letter - 'A';
        std::string folder = volume.hostFolder;
        while (folder.size() > 1 && folder.back() == '/') {
            folder.pop_back();
        }
        if (host::IsBelow(hostPath, folder) && (bestIndex < 0 || folder.size() > bestFolder.size())) {
            bestIndex = index;
            bestFolder = std::move(folder);
        }
    }
    if (bestIndex < 0) {
        return std::nullopt;
    }
    std::string location(1, static_cast<char>('A' + bestIndex));
    location += ":\\";
    std::string_view rest = bestFolder == "/" ? hostPath : hostPath.substr(bestFolder.size());
    bool first = true;
    size_t pos = 0;
    while (pos < rest.size()) {
        size_t end = rest.find('/', pos);
        if (end == std::string_view::npos) {
            end = rest.size();
        }
        std::string_view name = rest.substr(pos, end - pos);
        pos = end + 1;
        if (name.empty()) {
            continue;
        }
        auto ansi = (name == "." || name == "..") ? std::nullopt : HostNameToAnsi(name);
        if (!ansi) {
            return std::nullopt;
        }
        if (!first) {
            location += '\\';
        }
        location += *ansi;
        first = false;
    }
    if (location.size() > kMaxPathBytes) {
        return std::nullopt;
    }
    return location;
}

std::optional<std::string> HostNameToAnsi(std::string_view hostName) {
    // Control characters (a newline, BEL, ESC) cannot be in a Windows name, and a newline would draw
    // a name as two lines.
    bool beyondAscii = false;
    if (hostName.size() >= sizeof(uint64_t)) {
        // A listing asks once per name: most are long enough to be looked over a word at a time.
        const bool fit = words::NoWordHits(hostName, [&](uint64_t word) {
            beyondAscii = beyondAscii || words::HasHighByte(word);
            return words::HasByteBelow(word, 0x20) || words::HasByte(word, '\\') || words::HasByte(word, '/');
        });
        if (!fit) {
            return std::nullopt;
        }
    } else {
        if (hostName.empty()) {
            return std::nullopt;
        }
        for (const char c : hostName) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte == '\\' || byte == '/' || byte < 0x20) {
                return std::nullopt;
            }
            beyondAscii = beyondAscii || byte >= 0x80;
        }
    }
    // Printable ASCII is the same in both code pages: the common name needs no conversion.
    if (!beyondAscii) {
        return std::string(hostName);
    }
    return HostToAnsi(hostName);
}

} // namespace platform
