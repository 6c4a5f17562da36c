#pragma once

// Why a file or folder named on the command line cannot be read, as the errno value that strerror
// turns into the reason a Linux user expects ("No such file or directory", "Is a directory" ...).

#include "platform/PathMap.h"
#include "platform/Volumes.h"
#include "platform/linux/FileByteSource.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <string_view>
#include <unistd.h>

namespace cli {

enum class OpenAs { File, Folder };

/// 0 when the host path opens as a readable regular file or folder, else the errno of the failure.
inline int HostOpenError(const std::string& hostPath, OpenAs as) {
    if (as == OpenAs::File) {
        int error = 0;
        return platform::host::FileByteSource::Open(hostPath, &error) ? 0 : error;
    }
    const int fd = open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return errno;
    }
    close(fd);
    return 0;
}

/// The host path of a drive location, or the errno that says why there is none: EISDIR for a special
/// folder, ENODEV for a letter not in use, ENOMEDIUM for a drive without a medium,
/// ENAMETOOLONG beyond MAX_PATH, EINVAL for a location that cannot name a host file.
struct HostOfLocation {
    std::string path;
    int error = 0;
};

inline HostOfLocation HostPathOfLocation(std::string_view location) {
    const int index = platform::DriveIndexOf(location);
    if (index < 0) {
        return {{}, EISDIR}; // a special folder: locations name nothing else that is not on a drive
    }
    const std::optional<platform::VolumeEntry> volume = platform::Volumes().GetVolume(index);
    if (!volume) {
        return {{}, ENODEV};
    }
    if (!volume->hasMedium || volume->hostFolder.empty()) {
        return {{}, ENOMEDIUM};
    }
    if (location.size() > platform::kMaxPathBytes) {
        return {{}, ENAMETOOLONG};
    }
    std::optional<std::string> host = platform::ToHostPath(location);
    if (!host) {
        return {{}, EINVAL};
    }
    return {std::move(*host), 0};
}

/// 0 when a drive location opens as a readable file or folder, else the errno of the failure.
inline int LocationOpenError(std::string_view location, OpenAs as) {
    const HostOfLocation host = HostPathOfLocation(location);
    return host.error ? host.error : HostOpenError(host.path, as);
}

} // namespace cli
