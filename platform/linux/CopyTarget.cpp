/*
 * Answers what a copy needs to know about its target folder and settles what was written there.
 * TargetFolder turns the location into a host path, FitsTarget compares the planned space with the
 * free space before writing, WrittenLocation names a finished item as a location again, and
 * FlushTarget syncs at the end. Failures reach the caller through EntryResult objects or empty
 * return values.
 */
#include "platform/linux/CopyTarget.h"

#include "platform/CodePage.h"
#include "platform/PathMap.h"
#include "platform/linux/FileIo.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/ResolvedPath.h"
#include "platform/linux/TargetFileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace platform::host {

namespace {

// Walks from the start because the second byte of a double-byte character can equal a backslash:
// in Shift-JIS, 表 is 0x95 0x5C. Looking at the last byte alone would take that for a separator.
bool EndsWithSeparator(std::string_view location) {
    bool last = false;
    for (size_t pos = 0; pos < location.size(); ++pos) {
        last = location[pos] == '\\';
        if (IsLeadByte(static_cast<unsigned char>(location[pos]))) {
            ++pos;
        }
    }
    return last;
}

} // namespace

std::string WrittenLocation(std::string_view target, const std::string& name) {
    auto ansi = HostNameToAnsi(name);
    if (!ansi) {
        return {};
    }
    std::string location(target);
    if (!EndsWithSeparator(location)) {
        location += '\\';
    }
    location += *ansi;
    // The limit is in bytes of the code page, not characters, and a location of exactly
    // kMaxPathBytes still passes.
    return location.size() <= kMaxPathBytes ? location : std::string();
}

std::optional<std::string> TargetFolder(std::string_view target, std::string_view* problem) {
    auto resolved = target.empty() ? std::nullopt : ResolveLocation(target);
    struct stat info {};
    if (!resolved || !resolved->exists || stat(resolved->path.c_str(), &info) != 0) {
        *problem = texts::kTargetMissing;
        return std::nullopt;
    }
    if (!S_ISDIR(info.st_mode)) {
        *problem = texts::kTargetNotFolder;
        return std::nullopt;
    }
    return resolved->path;
}

void FlushTarget(OperationContext& context, const std::string& folder, std::string_view targetName,
                 EntryResult& result) {
    for (;;) {
        // Opened anew for each attempt, so a retry can succeed after the folder has become
        // reachable again. A failed open is reported in the same way as a failed sync.
        UniqueFd fd(FileIo().Open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0));
        int error = !fd ? errno : FileIo().SyncFileSystem(fd.Get()) == 0 ? 0 : errno;
        if (error == 0 ||
            !context.RetryAfter(texts::FlushError(targetName, texts::ReasonOf(error)), result)) {
            return;
        }
    }
}

// A full FAT stick tells a writer no more than EPERM (fusefat), or ENOSPC half way through.
bool FitsTarget(OperationContext& context, const std::string& folder, std::string_view targetName,
                const std::vector<PlannedEntry>& plans, std::vector<EntryResult>& results) {
    uint64_t needed = 0;
    for (const PlannedEntry& plan : plans) {
        needed += plan.refused ? 0 : plan.space;
    }
    const std::optional<uint64_t> free = FreeBytesOf(folder);
    // Unknown free space does not stop the copy, and a need equal to the free space fits.
    if (!free || needed <= *free) {
        return true;
    }
    const std::string message = context.IntoError(targetName, texts::NotEnoughSpace(needed, *free));
    // Takes the result of the one message shown. Entries refused during the scan keep their own
    // reason, and the others are noted as Failed below.
    EntryResult shown;
    context.Refuse(message, shown);
    for (size_t i = 0; i < plans.size(); ++i) {
        if (!plans[i].refused) {
            results[i].Note(EntryOutcome::Failed, message);
        }
    }
    return false;
}

} // namespace platform::host
