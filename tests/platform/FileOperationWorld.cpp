/*
 * Sets up the drives the file operation tests work on and turns their short calls into
 * SHFileOperationA calls. Paths relative to the temporary folder become drive locations for the
 * operation and host paths for checking its result; Run leaves the outcome in `records` and
 * `aborted`.
 */
#include "tests/platform/FileOperationWorld.h"

#include "platform/PathList.h"
#include "platform/linux/CopyNames.h"

#include <algorithm>

namespace optest {

FileOperationWorld::FileOperationWorld() {
    // Made before it becomes drive R. It lies inside drive C, so R:\a is also C:\stick\a.
    temp.MakeDir("stick");
    volumes.Add('C', platform::DRIVE_FIXED, temp.Path().string());
    volumes.Add('R', platform::DRIVE_REMOVABLE, (temp.Path() / "stick").string());
    io.trash = {EOPNOTSUPP, -1};
}

namespace {

// Location('R', "a/b") gives "R:\a\b"; an empty path gives the root of the drive.
std::string Location(char letter, const std::string& relative) {
    std::string location = std::string(1, letter) + ":\\" + relative;
    std::replace(location.begin(), location.end(), '/', '\\');
    return location;
}

} // namespace

std::string FileOperationWorld::OnC(const std::string& relative) const {
    return Location('C', relative);
}

std::string FileOperationWorld::OnR(const std::string& relative) const {
    return Location('R', relative);
}

int FileOperationWorld::Run(unsigned wFunc, const std::vector<std::string>& sources,
                            const std::string& target, unsigned flags) {
    // pFrom points into this string, so it has to live until the operation returns.
    const std::string list = platform::MakePathList(sources);
    platform::SHFILEOPSTRUCTA operation;
    operation.wFunc = wFunc;
    operation.pFrom = list.data();
    operation.pTo = wFunc != platform::FO_DELETE ? target.c_str() : nullptr;
    operation.fFlags = flags;
    operation.shownEntries = listed;
    int result = platform::SHFileOperationA(&operation, list.size(), *shownTo, &records);
    aborted = operation.fAnyOperationsAborted;
    return result;
}

std::string FileOperationWorld::Read(const std::string& relative) const {
    return fakes::ReadBytes(Host(relative));
}

bool FileOperationWorld::Exists(const std::string& relative) const {
    std::error_code ignored;
    // The link itself is looked at, not its target, so a dangling link exists. Errors are not
    // thrown.
    return std::filesystem::symlink_status(Host(relative), ignored).type() !=
           std::filesystem::file_type::not_found;
}

std::vector<std::string> FileOperationWorld::Names(const std::string& relative) const {
    return fakes::SortedNames(Host(relative));
}

bool FileOperationWorld::NoTemporaryFiles() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(temp.Path())) {
        if (platform::host::IsTemporaryName(entry.path().filename().string())) {
            return false;
        }
    }
    return true;
}

std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    // A fixed start makes each run give the same bytes, the first being 0x63, and a shorter
    // pattern is the beginning of a longer one. The start must not be 0, or every byte would be 0.
    uint32_t state = 2463534242u;
    for (char& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<char>(state);
    }
    return bytes;
}

} // namespace optest
