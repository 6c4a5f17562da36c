#pragma once

#include <string>
#include <string_view>
#include <sys/stat.h>
#include <vector>

// What a delete must never touch, whatever the list holds: the Delete key in My Computer would
// otherwise hand over "C:\", which is "/".
namespace platform::host {

class DeleteGuard {
public:
    /// Reads the mount table, the drives' folders and the home folder as they are now.
    DeleteGuard();

    /// Why the entry at a host path (its last name not followed if a link) can never be deleted: a
    /// drive's folder, a mount point, the home folder, or a folder holding one of these; empty when it
    /// may be deleted.
    std::string_view Problem(const std::string& hostPath) const;

    /// The same for an object already looked at: `path` has no link above its last name, `self` is the
    /// object found there and `holder` the folder that holds it. Nothing is looked up by name.
    std::string_view ProblemOf(const std::string& path, const struct stat& self,
                               const struct stat& holder) const;

    /// True when a host path, as found during a walk, is a mount point.
    bool IsMountPoint(const std::string& canonicalPath) const;

    /// The path with its folder's links resolved and its last name kept as it is.
    static std::string Canonical(const std::string& hostPath);

private:
    std::vector<std::string> m_mountPoints;
    std::vector<std::string> m_driveFolders;
    std::string m_home;
    struct stat m_homeInfo {};
};

} // namespace platform::host
