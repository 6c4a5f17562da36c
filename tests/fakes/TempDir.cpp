/*
 * Makes throwaway folders on the real file system for tests, with helpers that write, read and
 * list files there. A TempDir creates its folder on construction and removes it on destruction;
 * MakeDir and WriteFile join a relative name onto that folder, and WriteFile hands the rest to
 * WriteBytes. Failures during set-up throw, while failures during removal are ignored.
 */
#include "tests/fakes/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fakes {

void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> SortedNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path OtherFileSystemThan(const std::filesystem::path& folder) {
    const std::filesystem::path shared = "/dev/shm";
    struct stat here {};
    struct stat there {};
    // Two folders are on one file system when their st_dev is equal. A failed stat or missing
    // write access also counts as having no other file system.
    if (stat(folder.c_str(), &here) != 0 || stat(shared.c_str(), &there) != 0 ||
        here.st_dev == there.st_dev || access(shared.c_str(), W_OK | X_OK) != 0) {
        return {};
    }
    return shared;
}

TempDir::TempDir() : TempDir(std::filesystem::temp_directory_path()) {}

TempDir::TempDir(const std::filesystem::path& under) {
    std::string pattern = (under / "kolva-test-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so it needs this writable copy, which then holds
    // the real name.
    if (!mkdtemp(pattern.data())) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_path = pattern;
}

TempDir::~TempDir() {
    std::error_code ignored;
    // A test may have taken rights off the folder, and remove_all could not list or empty it then.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}

std::filesystem::path TempDir::MakeDir(std::string_view relative) const {
    // `relative` must not begin with a slash: joining an absolute path would drop m_path.
    auto path = m_path / std::filesystem::path(relative);
    std::filesystem::create_directories(path);
    return path;
}

std::filesystem::path TempDir::WriteFile(std::string_view relative, std::string_view bytes) const {
    auto path = m_path / std::filesystem::path(relative);
    WriteBytes(path, bytes);
    return path;
}

} // namespace fakes
