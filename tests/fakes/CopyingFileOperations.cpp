/*
 * Carries out shell-style copies and deletes on real files and keeps one record per listed entry.
 * Run splits the path list, decides each entry's outcome in order and hands the work to CopyOne or
 * DeleteOne, which map drive-letter paths to host paths. Scripted cancellations and failures are
 * decided before any file is touched.
 */
#include "tests/fakes/CopyingFileOperations.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PathList.h"
#include "platform/PathMap.h"
#include "psp/PathHelpers.h"

#include <filesystem>

namespace fakes {
namespace {

using platform::EntryOutcome;
namespace fs = std::filesystem;

std::string NameOf(std::string_view location) {
    return std::string(location.substr(static_cast<size_t>(FindLastSeparator(location))));
}

std::string Join(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (path.empty() || path.back() != '\\') {
        path += '\\';
    }
    return path + std::string(name);
}

// The shell's collision names: "x - コピー.ext", "x - コピー (2).ext", ...
std::string FreeName(std::string_view folder, const std::string& name) {
    if (!platform::FindFirstFileA(Join(folder, name))) {
        return name;
    }
    // Only the last dot splits the name: "a.tar.gz" becomes "a.tar - コピー.gz", and a name without a
    // dot gets the suffix at its end.
    const size_t dot = name.rfind('.');
    const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    for (int n = 1;; ++n) {
        std::string candidate = stem + platform::Ansi(" - コピー");
        if (n > 1) {
            candidate += " (" + std::to_string(n) + ")";
        }
        candidate += extension;
        if (!platform::FindFirstFileA(Join(folder, candidate))) {
            return candidate;
        }
    }
}

platform::FileOperationRecord CopyOne(std::string_view source, std::string_view target) {
    // The record starts as Failed, so each early return needs only a reason; Done is set after the
    // copy has succeeded.
    platform::FileOperationRecord record{std::string(source), {}, EntryOutcome::Failed, {}};
    const auto from = platform::ToHostPath(source);
    const std::string name = FreeName(target, NameOf(source));
    const auto to = platform::ToHostPath(Join(target, name));
    std::error_code error;
    if (!from || !to || !fs::exists(*from, error)) {
        record.reason = "not found";
        return record;
    }
    // No overwrite option is given, as FreeName has already picked a name not in use; the
    // recursive option brings a folder's contents along.
    fs::copy(*from, *to, fs::copy_options::recursive, error);
    if (error) {
        record.reason = error.message();
        return record;
    }
    // The name that was really used is reported, as a drive-letter path, so a caller can see a
    // renamed collision.
    record.written = Join(target, name);
    record.outcome = EntryOutcome::Done;
    return record;
}

platform::FileOperationRecord DeleteOne(std::string_view source) {
    platform::FileOperationRecord record{std::string(source), {}, EntryOutcome::Failed, {}};
    const auto path = platform::ToHostPath(source);
    std::error_code error;
    // remove_all returns 0 for a path that does not exist, which counts as a failure here. On an
    // error it returns the largest value, which is above 0, so the error code needs its own test.
    if (path && fs::remove_all(*path, error) > 0 && !error) {
        record.outcome = EntryOutcome::Done;
    } else {
        record.reason = "cannot delete";
    }
    return record;
}

} // namespace

int CopyingFileOperations::Run(platform::SHFILEOPSTRUCTA& operation, size_t fromCapacity,
                               platform::IFileOperationUi& ui,
                               std::vector<platform::FileOperationRecord>* records) {
    ++runs;
    lastFlags = operation.fFlags;
    std::vector<platform::FileOperationRecord> done;
    const auto entries = platform::SplitPathList(operation.pFrom, fromCapacity);
    // An unreadable list ends the run before any dialog, and `records` stays untouched.
    if (!entries) {
        return 1;
    }
    const bool copy = operation.wFunc == platform::FO_COPY;
    // A copy never asks. For a delete the question comes once for the whole list, and a refusal
    // still records every entry, as Declined.
    bool go = copy || (operation.fFlags & platform::FOF_NOCONFIRMATION) != 0 ||
              ui.Ask(platform::Question::ConfirmDelete, "delete?");
    ui.BeginProgress(operation.wFunc, 0);
    for (size_t i = 0; i < entries->size(); ++i) {
        const std::string_view source = (*entries)[i];
        if (!go) {
            // Cancellation is tested before the scripted failures, so an entry in failNames past
            // cancelAt is recorded as Cancelled. With three good entries and cancelAt 1 the
            // outcomes are Done, Cancelled, Cancelled.
            done.push_back({std::string(source), {}, EntryOutcome::Declined, {}});
        } else if (i >= cancelAt || ui.CancelRequested()) {
            done.push_back({std::string(source), {}, EntryOutcome::Cancelled, {}});
        } else if (failNames.count(NameOf(source)) > 0) {
            done.push_back({std::string(source), {}, EntryOutcome::Failed, "scripted failure"});
        } else {
            ui.UpdateProgress(NameOf(source), i);
            done.push_back(copy ? CopyOne(source, operation.pTo) : DeleteOne(source));
        }
    }
    ui.EndProgress();
    int result = 0;
    for (const auto& record : done) {
        if (record.outcome != EntryOutcome::Done) {
            // Declined and Cancelled entries mark the operation as aborted; a Failed one only
            // makes the result 1. This loop reads `done`, so it has to run before the records are
            // moved out.
            operation.fAnyOperationsAborted =
                operation.fAnyOperationsAborted || record.outcome != EntryOutcome::Failed;
            result = 1;
        }
    }
    if (records != nullptr) {
        *records = std::move(done);
    }
    return result;
}

} // namespace fakes
