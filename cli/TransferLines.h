#pragma once

// What `kolva-cli copy`, `move`, `rename` and `delete` do and print, kept apart from the commands (and from
// the terminal that answers their questions) so that tests can run them over fakes line by line.

#include "cli/Arguments.h"
#include "cli/TerminalText.h"
#include "platform/PathList.h"
#include "transfer/RenameItem.h"
#include "transfer/ShellOperation.h"
#include "transfer/TransferList.h"
#include "transfer/UnattendedUi.h"
#include "video/CopiedThumbnails.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace cli {

/// The file operation's messages (UTF-8) in the terminal's encoding, control bytes escaped; what the
/// code page cannot hold shows as \ooo.
inline std::string MessageForTerminal(std::string_view utf8) {
    if (platform::GetACP() == platform::kCodePageUtf8) {
        return EscapeControlBytes(utf8);
    }
    const auto ansi = platform::HostToAnsi(utf8);
    return ansi ? EscapeControlBytes(*ansi) : detail::EscapeBytes(utf8, false, true);
}

/// "SOURCE<TAB>RESULT": the entry as the path list holds it and the location the copy ends up under.
inline std::string FormatCopyLine(const TransferredEntry& entry) {
    return EscapeControlBytes(entry.record.source) + "\t" + EscapeControlBytes(entry.result) + "\n";
}

/// "SOURCE<TAB>WHY" for an entry left in place because the trash cannot take it and nobody was asked
/// whether to delete it for good.
inline std::string FormatNotTrashedLine(const TransferredEntry& entry) {
    return EscapeControlBytes(entry.record.source) +
           "\tthe trash cannot take it; left in place (--permanent deletes it for good)\n";
}

/// "kolva-cli: cannot copy SOURCE: WHY" for an entry that was not done.
inline std::string FormatFailureLine(const char* verb, const TransferredEntry& entry) {
    std::string why = MessageForTerminal(entry.record.reason);
    if (why.empty()) {
        why = entry.record.outcome == platform::EntryOutcome::Cancelled  ? "cancelled"
              : entry.record.outcome == platform::EntryOutcome::Declined ? "declined"
                                                                         : "failed";
    }
    return "kolva-cli: cannot " + std::string(verb) + " " + EscapeControlBytes(entry.record.source) + ": " +
           why + "\n";
}

/// The locations the arguments name; nullopt, with a line on `err` for each argument that names no
/// location (a file of this machine on no drive), when any does not.
inline std::optional<std::vector<std::string>>
ArgumentsToLocations(const char* verb, const std::vector<std::string>& args, std::string& err) {
    std::vector<std::string> locations;
    const std::vector<cli::DriveFolder> drives = cli::DriveFoldersNow();
    for (const auto& argument : args) {
        if (auto location = ArgumentToLocation(argument, drives)) {
            locations.push_back(std::move(*location));
        } else {
            err += "kolva-cli: cannot " + std::string(verb) + " " + ArgumentForOutput(argument) +
                   ": not on any drive\n";
        }
    }
    return locations.size() == args.size() ? std::optional(std::move(locations)) : std::nullopt;
}

/// Runs the operation on a built list and turns its report into lines and a status: 0 when every
/// entry was done, 1 when anything was not. Errors that were skipped are reported with their entries;
/// one that belongs to no entry is reported on its own.
inline CommandOutput RunTransfer(const TransferList& list, const char* target, unsigned wFunc, unsigned flags,
                                 UnattendedFileOperationUi& ui, CommandOutput output) {
    const char* verb = wFunc == platform::FO_COPY ? "copy" : wFunc == platform::FO_MOVE ? "move" : "delete";
    for (const auto& path : list.tooLong) {
        output.err += "kolva-cli: cannot " + std::string(verb) + " " + EscapeControlBytes(path) +
                      ": the path is too long\n";
        output.status = 1;
    }
    if (list.entries.empty()) {
        return output;
    }
    const std::string pathList = platform::MakePathList(list.entries);
    const FileOperationReport report =
        RunShellOperation({pathList.data(), pathList.size(), target, wFunc, flags, nullptr}, ui);
    if (wFunc != platform::FO_DELETE) {
        video::MakeMissingThumbnails(report.entries, ui);
    }
    for (const auto& entry : report.entries) {
        if (entry.record.outcome == platform::EntryOutcome::NotTrashed) {
            output.out += FormatNotTrashedLine(entry);
            output.status = 1;
        } else if (entry.record.outcome != platform::EntryOutcome::Done) {
            output.err += FormatFailureLine(verb, entry);
            output.status = 1;
        } else if (wFunc != platform::FO_DELETE) {
            output.out += FormatCopyLine(entry);
        }
    }
    for (const auto& message : ui.Errors()) {
        const bool told =
            std::any_of(report.entries.begin(), report.entries.end(),
                        [&](const TransferredEntry& entry) { return entry.record.reason == message; });
        if (!told) {
            output.err += "kolva-cli: " + MessageForTerminal(message) + "\n";
            output.status = 1;
        }
    }
    return output;
}

/// `copy SOURCE... TARGET` (FO_COPY) or `move SOURCE... TARGET` (FO_MOVE): the list as a drop builds it
/// (sources already in the target left out, thumbnails added), with FOF_ALLOWUNDO, collisions renamed.
inline CommandOutput TransferForOutput(unsigned wFunc, const std::vector<std::string>& args,
                                       UnattendedFileOperationUi& ui) {
    const char* verb = wFunc == platform::FO_MOVE ? "move" : "copy";
    CommandOutput output;
    auto locations = ArgumentsToLocations(verb, args, output.err);
    if (!locations) {
        output.status = 2;
        return output;
    }
    const std::string target = locations->back();
    locations->pop_back();
    const TransferList list = MakeTransferList(*locations, target);
    for (const auto& path : list.leftOut) {
        output.err += "kolva-cli: " + EscapeControlBytes(path) + " already lies in " +
                      EscapeControlBytes(target) + "; left out\n";
    }
    return RunTransfer(list, target.c_str(), wFunc, platform::FOF_ALLOWUNDO, ui, std::move(output));
}

inline CommandOutput CopyForOutput(const std::vector<std::string>& args, UnattendedFileOperationUi& ui) {
    return TransferForOutput(platform::FO_COPY, args, ui);
}

/// `move SOURCE... TARGET`: as `copy`, and each source is gone once its copy is whole and on the medium
/// (within one file system it is only renamed). A source that had to stay is reported as not moved.
inline CommandOutput MoveForOutput(const std::vector<std::string>& args, UnattendedFileOperationUi& ui) {
    return TransferForOutput(platform::FO_MOVE, args, ui);
}

/// `rename PATH NEWNAME`: "PATH<TAB>RESULT" when renamed (status 0), else the reason (status 1).
inline CommandOutput RenameForOutput(const std::string& path, const std::string& newName) {
    CommandOutput output;
    const std::optional<std::string> location = ArgumentToLocation(path);
    if (!location) {
        output.err = "kolva-cli: cannot rename " + ArgumentForOutput(path) + ": not on any drive\n";
        output.status = 2;
        return output;
    }
    const RenameOutcome outcome = RenameItem(*location, newName);
    if (!outcome.done) {
        output.err = "kolva-cli: cannot rename " + EscapeControlBytes(*location) + ": " +
                     MessageForTerminal(outcome.message) + "\n";
        output.status = 1;
        return output;
    }
    output.out = EscapeControlBytes(*location) + "\t" + EscapeControlBytes(outcome.location) + "\n";
    return output;
}

/// `delete ITEM...`: each item with the thumbnail beside a video, to the trash unless `permanent`.
/// `unasked` (--yes) asks nothing: what the trash cannot take is then left in place, one
/// "SOURCE<TAB>WHY" line each, unless `permanent` asked for a delete for good.
inline CommandOutput DeleteForOutput(const std::vector<std::string>& items, bool permanent, bool unasked,
                                     UnattendedFileOperationUi& ui) {
    CommandOutput output;
    const auto locations = ArgumentsToLocations("delete", items, output.err);
    if (!locations) {
        output.status = 2;
        return output;
    }
    const unsigned flags = (permanent ? 0u : unsigned{platform::FOF_ALLOWUNDO}) |
                           (unasked ? unsigned{platform::FOF_NOCONFIRMATION} : 0u);
    return RunTransfer(MakeTransferList(*locations), nullptr, platform::FO_DELETE, flags, ui,
                       std::move(output));
}

} // namespace cli
