#include "platform/Files.h"

#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/linux/FileByteSource.h"
#include "platform/linux/ResolvedPath.h"

#include <cerrno>
#include <sys/stat.h>

namespace platform {

std::optional<FindData> FindFirstFileA(std::string_view location) {
    auto resolved = host::ResolveLocation(location);
    if (!resolved || !resolved->exists) {
        return std::nullopt;
    }
    struct stat info {};
    // A symbolic link is found as what it points to; a dangling one still names an entry.
    if (stat(resolved->path.c_str(), &info) != 0 && lstat(resolved->path.c_str(), &info) != 0) {
        return std::nullopt;
    }
    FindData data;
    if (S_ISDIR(info.st_mode)) {
        data.attributes = FILE_ATTRIBUTE_DIRECTORY;
    } else {
        data.size = static_cast<uint64_t>(info.st_size);
    }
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

std::unique_ptr<IByteSource> OpenFileForRead(std::string_view location) {
    // The name as written opens at once in the common case; only a name that is not there pays for
    // the search that ignores case.
    if (const auto written = host::HostPathAsWritten(location)) {
        int error = 0;
        if (auto source = host::FileByteSource::Open(*written, &error); source || error != ENOENT) {
            return source;
        }
    }
    auto path = ToHostPath(location);
    if (!path) {
        return nullptr;
    }
    return host::FileByteSource::Open(*path);
}

std::unique_ptr<IByteSource> OpenEntryForRead(const std::string& hostFolder, std::string_view name) {
    const std::optional<std::string> hostName = AnsiToHost(name);
    if (!hostName || hostName->empty() || *hostName == "." || *hostName == ".." ||
        hostName->find('/') != std::string::npos) {
        return nullptr;
    }
    return host::FileByteSource::Open(host::JoinHostPath(hostFolder, *hostName));
}

} // namespace platform
