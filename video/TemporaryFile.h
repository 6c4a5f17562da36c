#pragma once

#include <string>

namespace video {

/// Creates a new hidden file `folder/.kolva-<what>-XXXXXX` for writing (mode 0666 less the umask, as
/// any new file); the descriptor, or -1 with errno set. `path` receives its name.
int CreateTemporaryFile(const std::string& folder, const char* what, std::string& path);

/// The folder part of a host path ("." when there is none).
std::string FolderOfHostPath(const std::string& path);

} // namespace video
