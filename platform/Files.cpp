#include "platform/Files.h"

#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/linux/FileByteSource.h"
#include "platform/linux/FolderIndex.h"
#include "platform/linux/ResolvedPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

FindData FoundEntry(const struct stat& info) {
    FindData data;
    if (S_ISDIR(info.st_mode)) {
        data.attributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        data.size = static_cast<uint64_t>(info.st_size);
    }
    return data;
}

// The entry at the location's path as written, found with one system call (a drop asks this for the
// thumbnail of every video); nullopt when that finds nothing, and the search that ignores case and
// tells links that lead nowhere has to be made.
std::optional<FindData> FindAsWritten(std::string_view location) {
    const std::string_view name = location.substr(location.rfind('\\') + 1);
    if (name.empty() || name == "." || name == ".." || name.size() == location.size()) {
        return std::nullopt;
    }
    const std::optional<std::string> written = host::HostPathAsWritten(location);
    struct stat info {};
    if (!written || stat(written->c_str(), &info) != 0) {
        return std::nullopt;
    }
    std::optional<std::string> stored = HostNameToAnsi(written->substr(written->rfind('/') + 1));
    if (!stored) {
        return std::nullopt;
    }
    FindData data = FoundEntry(info);
    data.name = std::move(*stored);
    return data;
}

} // namespace

std::optional<FindData> FindFirstFileA(std::string_view location) {
    if (std::optional<FindData> found = FindAsWritten(location)) {
        return found;
    }
    auto resolved = host::ResolveLocation(location);
    if (!resolved || !resolved->exists) {
        return std::nullopt;
    }
    struct stat info {};
    // A symbolic link is found as what it points to; a dangling one still names an entry.
    if (stat(resolved->path.c_str(), &info) != 0 && lstat(resolved->path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    FindData data = FoundEntry(info);
    if (!resolved->givenName.empty()) {
        std::string stored = resolved->path.substr(resolved->path.rfind('/') + 1);
        auto name = HostNameToAnsi(stored);
        if (!name) {
            return std::nullopt; // never hand on a name that would lead elsewhere
        }
        data.name = std::move(*name);
    }
    return data;
}

namespace {

bool StatLocation(std::string_view location, struct stat* info) {
    const std::optional<std::string> path = ToHostPath(location);
    return path && stat(path->c_str(), info) == 0;
}

} // namespace

bool NameTwoFiles(std::string_view first, std::string_view second) {
    struct stat a {};
    struct stat b {};
    return StatLocation(first, &a) && StatLocation(second, &b) &&
           (a.st_dev != b.st_dev || a.st_ino != b.st_ino);
}

std::vector<std::string> FindNamesIgnoringCase(std::string_view location) {
    const auto resolved = host::ResolveLocation(location);
    if (!resolved || resolved->givenName.empty() || resolved->folder.empty()) {
        return {};
    }
    std::vector<std::string> names;
    for (const std::string& stored :
         host::FolderIndex::Shared().Matching(resolved->folder, resolved->givenName)) {
        if (std::optional<std::string> name = HostNameToAnsi(stored)) {
            names.push_back(std::move(*name));
        }
    }
    return names;
}

namespace {

std::unique_ptr<host::FileByteSource> OpenHostFile(const std::string& hostPath, FileCheck check,
                                                   int* error = nullptr) {
    return check == FileCheck::kAtOpen ? host::FileByteSource::Open(hostPath, error)
                                       : host::FileByteSource::OpenUnchecked(hostPath, error);
}

} // namespace

std::unique_ptr<IByteSource> OpenFileForRead(std::string_view location, FileCheck check) {
    // The name as written opens at once in the common case; only a name that is not there pays for
    // the search that ignores case.
    if (const auto written = host::HostPathAsWritten(location)) {
        int error = 0;
        if (auto source = OpenHostFile(*written, check, &error); source || error != ENOENT) {
            return source;
        }
    }
    auto path = ToHostPath(location);
    if (!path) {
        return nullptr;
    }
    return OpenHostFile(*path, check);
}

namespace {

// The host name of one entry of a folder; nullopt for a name that is none ("..", a name with '/').
std::optional<std::string> EntryHostName(std::string_view name) {
    std::optional<std::string> hostName = AnsiToHost(name);
    if (!hostName || hostName->empty() || *hostName == "." || *hostName == ".." ||
        hostName->find('/') != std::string::npos || hostName->find('\0') != std::string::npos) {
        return std::nullopt;
    }
    return hostName;
}

} // namespace

OpenFolder::OpenFolder(const std::string& hostFolder)
    : m_fd(open(hostFolder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

OpenFolder::~OpenFolder() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::unique_ptr<IByteSource> OpenFolder::OpenEntry(std::string_view name, FileCheck check) const {
    const std::optional<std::string> hostName = EntryHostName(name);
    if (!hostName || m_fd < 0) {
        return nullptr;
    }
    auto source = host::FileByteSource::OpenUncheckedAt(m_fd, hostName->c_str());
    if (source && check == FileCheck::kAtOpen && !source->Size()) {
        return nullptr;
    }
    return source;
}

} // namespace platform
