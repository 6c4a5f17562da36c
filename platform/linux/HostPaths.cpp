/*
 * Resolves, compares and lists host paths, and reaches names through an open folder. The
 * comparisons look at text alone, so links and ".." count as ordinary characters. Listing by path
 * opens the folder and leaves the reading to the listing by descriptor; both fail with nullopt and
 * errno set.
 */
#include "platform/linux/HostPaths.h"

#include "platform/Volumes.h"

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace platform::host {

std::string RealPath(const std::string& path) {
    // With a null buffer realpath allocates the result itself, hence the free.
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    return real ? std::string(real.get()) : std::string();
}

bool IsSameOrBelow(std::string_view inner, std::string_view outer) {
    return inner == outer || IsStrictlyBelow(inner, outer);
}

bool IsStrictlyBelow(std::string_view inner, std::string_view outer) {
    if (outer.empty()) {
        return false;
    }
    // The root already ends in its slash, so the check below would look for a second one.
    if (outer == "/") {
        return inner.size() > 1 && inner.front() == '/';
    }
    // The slash keeps "/a/bc" from counting as below "/a/b".
    return inner.size() > outer.size() && inner.substr(0, outer.size()) == outer &&
           inner[outer.size()] == '/';
}

std::optional<std::vector<std::string>> NamesInFolder(int folderFd) {
    // closedir closes the descriptor it was given; a copy leaves the caller's open.
    int copy = dup(folderFd);
    DIR* dir = copy >= 0 ? fdopendir(copy) : nullptr;
    if (dir == nullptr) {
        int error = errno;
        if (copy >= 0) {
            close(copy);
        }
        errno = error;
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir)) {
        std::string_view name = entry->d_name;
        if (name != "." && name != "..") {
            names.emplace_back(name);
        }
    }
    closedir(dir);
    return names;
}

std::optional<std::vector<std::string>> NamesInFolder(const std::string& folder) {
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return std::nullopt;
    }
    auto names = NamesInFolder(fd);
    // close may overwrite the errno of a failed listing.
    int error = errno;
    close(fd);
    errno = error;
    return names;
}

std::string PathInOpenFolder(int folderFd, std::string_view name, const std::string& fallback) {
    static const bool procThere = access("/proc/self/fd", X_OK) == 0;
    if (!procThere) {
        return fallback;
    }
    // Leads to the open folder even after a rename, but only while folderFd stays open.
    std::string path = "/proc/self/fd/" + std::to_string(folderFd) + "/";
    path += name;
    return path;
}

bool IsOnRemovableDrive(std::string_view location) {
    if (DriveIndexOf(location) < 0) {
        return false;
    }
    // "E:\photos" gives "E:\".
    std::string root(location.substr(0, 2));
    root += '\\';
    return GetDriveTypeA(root) == DRIVE_REMOVABLE;
}

} // namespace platform::host
