#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

/// Writes a file whole, creating its folder; throws when it cannot be written.
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);
/// A file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::filesystem::path& path);
/// The names in a folder, in byte order.
std::vector<std::string> SortedNames(const std::filesystem::path& folder);

/// A folder on another file system than `folder` that temporary folders can be made in (the shared
/// memory one); empty when there is none. Moves between file systems are tested there.
std::filesystem::path OtherFileSystemThan(const std::filesystem::path& folder);

/// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempDir {
public:
    TempDir();
    /// The same under another folder.
    explicit TempDir(const std::filesystem::path& under);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    /// Creates a folder (and its parents) below the temporary folder; returns its full path.
    std::filesystem::path MakeDir(std::string_view relative) const;
    /// Writes a file below the temporary folder, creating its folder; returns its full path.
    std::filesystem::path WriteFile(std::string_view relative, std::string_view bytes) const;

private:
    std::filesystem::path m_path;
};

} // namespace fakes
