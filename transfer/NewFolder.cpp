#include "transfer/NewFolder.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PathMap.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/ResolvedPath.h"

#include <cerrno>
#include <sys/stat.h>

namespace {

// Enough for any folder a person keeps; past it something is wrong, and the user is told.
constexpr unsigned kMostTries = 10000;
constexpr std::string_view kCannotMake = "新しいフォルダーを作成できません: ";

// A last backslash that is not the second byte of a double-byte character ("P:\\").
bool EndsWithSeparator(std::string_view location) {
    bool last = false;
    for (size_t pos = 0; pos < location.size(); ++pos) {
        last = location[pos] == '\\';
        if (platform::IsLeadByte(static_cast<unsigned char>(location[pos]))) {
            ++pos;
        }
    }
    return last;
}

NewFolderOutcome Failed(std::string_view reason) {
    NewFolderOutcome outcome;
    outcome.message = std::string(kCannotMake).append(reason);
    return outcome;
}

} // namespace

std::string NewFolderName(unsigned n) {
    std::string name = "新しいフォルダー";
    if (n > 1) {
        name += " (" + std::to_string(n) + ")";
    }
    return name;
}

NewFolderOutcome MakeNewFolder(std::string_view folder) {
    const auto resolved = platform::host::ResolveLocation(folder);
    struct stat info {};
    if (!resolved || !resolved->exists || stat(resolved->path.c_str(), &info) != 0 ||
        !S_ISDIR(info.st_mode)) {
        return Failed(platform::host::texts::kTargetMissing);
    }
    std::string prefix(folder);
    if (!EndsWithSeparator(prefix)) {
        prefix += '\\';
    }
    for (unsigned n = 1; n <= kMostTries; ++n) {
        const std::string name = NewFolderName(n);
        const std::optional<std::string> ansi = platform::HostToAnsi(name);
        if (!ansi) {
            return Failed(platform::host::texts::kNameTooLong);
        }
        const std::string location = prefix + *ansi;
        if (location.size() > platform::kMaxPathBytes) {
            return Failed(platform::host::texts::kNameTooLong);
        }
        // Taken in any case: the name would mean the other entry wherever case is ignored.
        if (!platform::FindNamesIgnoringCase(location).empty()) {
            continue;
        }
        if (mkdir(platform::host::JoinHostPath(resolved->path, name).c_str(), 0777) == 0) {
            return {true, location, {}};
        }
        if (errno != EEXIST) {
            return Failed(platform::host::texts::ReasonOf(errno));
        }
    }
    return Failed(platform::host::texts::ReasonOf(EEXIST));
}
