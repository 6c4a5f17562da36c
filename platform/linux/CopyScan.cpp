/*
 * Examines one source of a copy and works out what it is, how much it will write and what must be
 * left out. ScanEntry settles the questions that can refuse the entry as a whole, then hands a
 * folder to FolderScan, which walks it depth first and adds to the same plan. Both put names and
 * sizes through TargetProblem, so the top entry and the items below it meet the same limits. The
 * sums describe the moment of the scan; nothing here locks the source.
 */
#include "platform/linux/CopyScan.h"

#include "platform/linux/HostPaths.h"
#include "platform/linux/OperationTexts.h"
#include "platform/linux/ResolvedPath.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform::host {

namespace {

// O_NOFOLLOW makes the open fail if a folder has been replaced by a link since it was looked at,
// so the walk cannot leave the source tree.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why the target cannot take an entry of this name and size as it is; empty when it can.
std::string_view TargetProblem(std::string_view name, const struct stat& info, const TargetFacts& facts) {
    switch (CheckTargetName(name, facts)) {
    case NameProblem::ForbiddenCharacters:
        return texts::kForbiddenCharacters;
    case NameProblem::TooLong:
        return texts::kNameTooLong;
    case NameProblem::None:
        break;
    }
    // Only a regular file is measured against the size limit, because st_size of a folder or link
    // is not data to be copied.
    if (S_ISREG(info.st_mode) && TooLargeForTarget(static_cast<uint64_t>(info.st_size), facts)) {
        return texts::kTooLargeForFat;
    }
    return {};
}

// Adds what lies below one folder to the plan and result it was given by reference. The recursion
// shares them, so the totals cover all levels, and a cancel at any depth ends the levels above as
// well.
class FolderScan {
public:
    FolderScan(OperationContext& context, const TargetFacts& facts, PlannedEntry& plan, EntryResult& result)
        : m_context(context), m_facts(facts), m_plan(plan), m_result(result) {}

    /// Walks the folder open at `fd`, whose path (as the copy will name what lies below it) is `folder`.
    void Walk(int fd, const std::string& folder) {
        if (m_context.Cancelled()) {
            return;
        }
        const std::optional<std::vector<std::string>> names = NamesInFolder(fd);
        if (!names) {
            return; // the copy itself names what cannot be read
        }
        for (const std::string& name : *names) {
            struct stat info {};
            // An item that vanished after the names were read, or cannot be looked at, adds
            // nothing to the sums.
            if (fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
                continue;
            }
            std::string path = JoinHostPath(folder, name);
            std::string_view problem = TargetProblem(name, info, m_facts);
            if (!problem.empty()) {
                // The full path is the key, so an equal name in another folder is not affected. An
                // excluded folder is not entered either: its contents are neither counted nor
                // reported one by one.
                m_plan.excluded.insert(path);
                m_context.Refuse(m_context.ItemError(name, problem), m_result);
                if (m_context.Cancelled()) {
                    break;
                }
            } else if (S_ISDIR(info.st_mode)) {
                // Counted before the folder is opened, so one that cannot be read still takes its
                // own space in the plan.
                m_plan.space += SpaceForFolder(m_facts);
                // Never through a link: the copy will not follow one either.
                const int child = openat(fd, name.c_str(), kFolderFlags);
                if (child >= 0) {
                    Walk(child, path);
                    close(child);
                }
            } else if (S_ISREG(info.st_mode)) {
                m_plan.bytes += static_cast<uint64_t>(info.st_size);
                m_plan.space += SpaceForFile(static_cast<uint64_t>(info.st_size), m_facts);
            }
        }
    }

private:
    OperationContext& m_context;
    const TargetFacts& m_facts;
    PlannedEntry& m_plan;
    EntryResult& m_result;
};

} // namespace

PlannedEntry ScanEntry(OperationContext& context, std::string_view location, const ScanTarget& target,
                       EntryResult& result) {
    // The plan starts out refused, so each early return below leaves the entry out without setting
    // anything.
    PlannedEntry plan;
    std::string shown = texts::NameOfLocation(location);
    auto resolved = ResolveLocation(location);
    if (!resolved) {
        context.Refuse(context.ItemError(shown, texts::kNotFileSystemItem), result);
        return plan;
    }
    if (resolved->givenName.empty()) {
        context.Refuse(context.ItemError(shown, texts::kWholeDrive), result);
        return plan;
    }
    struct stat info {};
    // lstat looks at the link itself: a link to a folder is planned as a link, and what it points
    // to is neither walked nor counted. When the location does not exist, errno may be stale, so
    // ENOENT is given instead.
    if (!resolved->exists || lstat(resolved->path.c_str(), &info) != 0) {
        context.Refuse(context.ItemError(shown, texts::ReasonOf(resolved->exists ? errno : ENOENT)), result);
        return plan;
    }
    plan.hostPath = resolved->path;
    plan.name = plan.hostPath.substr(plan.hostPath.rfind('/') + 1);
    if (S_ISLNK(info.st_mode)) {
        plan.kind = SourceKind::Symlink;
    } else if (S_ISDIR(info.st_mode)) {
        plan.kind = SourceKind::Folder;
    } else if (S_ISREG(info.st_mode)) {
        plan.kind = SourceKind::File;
        plan.bytes = static_cast<uint64_t>(info.st_size);
    } else {
        context.Refuse(context.ItemError(plan.name, texts::kNotRegular), result);
        return plan;
    }
    // Copying /a into /a or /a/b would keep finding its own output. Both sides are compared with
    // links resolved, so a target reached through a link is caught too; an empty target path says
    // nothing and is let through.
    if (plan.kind == SourceKind::Folder && IsSameOrBelow(target.realFolder, RealPath(plan.hostPath)) &&
        !target.realFolder.empty()) {
        context.Refuse(context.ItemError(plan.name, texts::kIntoItself), result);
        return plan;
    }
    if (std::string_view problem = TargetProblem(plan.name, info, target.facts); !problem.empty()) {
        context.Refuse(context.ItemError(plan.name, problem), result);
        return plan;
    }
    if (plan.kind == SourceKind::Folder) {
        plan.space = SpaceForFolder(target.facts);
        if (const int fd = open(plan.hostPath.c_str(), kFolderFlags); fd >= 0) {
            FolderScan(context, target.facts, plan, result).Walk(fd, plan.hostPath);
            close(fd);
        }
    } else if (plan.kind == SourceKind::File) {
        plan.space = SpaceForFile(plan.bytes, target.facts);
    }
    // The only place that can clear the refusal. A cancel during the walk leaves it set, since the
    // sums are then incomplete.
    plan.refused = context.Cancelled();
    return plan;
}

} // namespace platform::host
