#pragma once

// What `kolva-cli check`, `convert`, `thumbnail` and `title --set` do and print, kept apart from the
// commands so that tests can run them line by line.

#include "cli/Arguments.h"
#include "cli/OpenErrors.h"
#include "cli/TerminalText.h"
#include "cli/TransferLines.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PathMap.h"
#include "psp/DriveDetection.h"
#include "transfer/UnattendedUi.h"
#include "video/ConsoleNames.h"
#include "video/Converter.h"
#include "video/Thumbnail.h"
#include "video/TitleWriter.h"
#include "video/Verdict.h"
#include "video/VideoFacts.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

/// A file named on the command line: its host path, its location when it lies on a drive, or why it
/// names no file.
struct NamedFile {
    std::string host;
    std::optional<std::string> location;
    int error = 0;
};

inline NamedFile ResolveFile(const std::string& argument) {
    NamedFile file;
    if (ClassifyArgument(argument) == ArgumentKind::Location) {
        HostOfLocation host = HostPathOfLocation(argument);
        file.host = std::move(host.path);
        file.error = host.error;
        file.location = argument;
    } else if (std::optional<std::string> host = HostPathOfArgument(argument)) {
        file.host = std::move(*host);
        file.location = ArgumentToLocation(argument);
    } else {
        file.error = EILSEQ;
    }
    if (!file.error) {
        file.error = HostOpenError(file.host, OpenAs::File);
    }
    return file;
}

inline std::string CannotLine(const char* verb, const std::string& argument, std::string_view why) {
    return "kolva-cli: cannot " + std::string(verb) + " " + ArgumentForOutput(argument) + ": " +
           MessageForTerminal(why) + "\n";
}

/// `check FILE...`: "FILE<TAB>ok" or "FILE<TAB>REASON; REASON..." for each file. A file on a PSP memory
/// stick is judged where it lies, folder and name included; any other file by what it holds. Status 0
/// when all will play, 1 when one will not, 2 when one cannot be read.
inline CommandOutput CheckForOutput(const std::vector<std::string>& files) {
    CommandOutput output;
    bool unplayable = false;
    bool failed = false;
    for (const auto& argument : files) {
        const NamedFile file = ResolveFile(argument);
        std::string why;
        const auto facts = file.error ? std::nullopt : video::ReadVideoFacts(file.host, &why);
        if (!facts) {
            output.err += CannotLine("check", argument, file.error ? std::strerror(file.error) : why);
            failed = true;
            continue;
        }
        std::optional<video::Placement> placement;
        if (file.location) {
            const int drive = platform::DriveIndexOf(*file.location);
            if (drive >= 0 && IsPspDrive(drive)) {
                placement = video::PlacementOfLocation(*file.location);
            }
        }
        const video::Verdict verdict = video::JudgeVideo(*facts, placement);
        unplayable = unplayable || !verdict.WillPlay();
        output.out += ArgumentForOutput(argument) + "\t" +
                      (verdict.WillPlay() ? std::string("ok") : MessageForTerminal(verdict.Text())) + "\n";
    }
    output.status = failed ? 2 : unplayable ? 1 : 0;
    return output;
}

/// `title --set FILE TITLE`: the title (in the terminal's encoding) stored in the file.
inline CommandOutput SetTitleForOutput(const std::string& argument, const std::string& titleArgument) {
    CommandOutput output;
    const NamedFile file = ResolveFile(argument);
    const std::optional<std::u16string> title = platform::AnsiToWide(titleArgument);
    std::string why;
    if (file.error) {
        why = std::strerror(file.error);
    } else if (!title) {
        why = "the title is not valid text in the terminal's encoding";
    } else if (video::SetVideoTitle(file.host, *title, &why)) {
        return output;
    }
    output.err = CannotLine("set the title of", argument, why);
    output.status = 1;
    return output;
}

/// The thumbnail's host path beside a video: the name with ".THM", in whatever case one is there.
inline std::string ThumbnailPathOf(const std::string& videoHost) {
    std::string stem = videoHost;
    if (const size_t dot = stem.rfind('.'); dot != std::string::npos && dot > stem.rfind('/')) {
        stem.resize(dot);
    }
    const std::filesystem::path folder = std::filesystem::path(stem).parent_path();
    const std::string name = std::filesystem::path(stem).filename().string() + ".THM";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string existing = entry.path().filename().string();
        if (existing.size() == name.size() &&
            std::equal(existing.begin(), existing.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            return entry.path().string();
        }
    }
    return (folder / name).string();
}

/// `thumbnail [--force] VIDEO...`: "VIDEO<TAB>THUMBNAIL" for each thumbnail made; one that is there is
/// left alone (said on the error stream) unless `force`. Status 1 when one could not be made.
inline CommandOutput ThumbnailsForOutput(const std::vector<std::string>& videos, bool force) {
    CommandOutput output;
    for (const auto& argument : videos) {
        const NamedFile file = ResolveFile(argument);
        if (file.error) {
            output.err += CannotLine("make a thumbnail for", argument, std::strerror(file.error));
            output.status = 1;
            continue;
        }
        const std::string thumbnail = ThumbnailPathOf(file.host);
        std::error_code error;
        if (!force && std::filesystem::exists(thumbnail, error)) {
            output.err += "kolva-cli: " + HostForTerminal(thumbnail) +
                          " is there; left alone (--force makes it anew)\n";
            continue;
        }
        std::string why;
        if (!video::WriteThumbnail(file.host, thumbnail, force, &why)) {
            output.err += CannotLine("make a thumbnail for", argument, why);
            output.status = 1;
            continue;
        }
        output.out += ArgumentForOutput(argument) + "\t" + HostForTerminal(thumbnail) + "\n";
    }
    return output;
}

/// `convert SOURCE... TARGET`: each source converted into the target's drive (its H.264 folder on a
/// PSP memory stick, made when missing) under the next free console name, with its thumbnail; a line
/// "SOURCE<TAB>RESULT" for each, progress through `ui`. Status 0 when all were converted, 1 when one
/// was not, 2 when the target is no folder on a drive.
inline CommandOutput ConvertForOutput(const std::vector<std::string>& args, UnattendedFileOperationUi& ui) {
    CommandOutput output;
    const std::string& targetArgument = args.back();
    const std::optional<std::string> target = ArgumentToLocation(targetArgument);
    if (!target || platform::DriveIndexOf(*target) < 0) {
        output.err = "kolva-cli: cannot convert into " + ArgumentForOutput(targetArgument) +
                     ": not a folder on a drive\n";
        output.status = 2;
        return output;
    }
    std::string folder = video::ConvertedVideoFolder(*target);
    while (folder.size() > 3 && folder.back() == '\\') {
        folder.pop_back();
    }
    const HostOfLocation folderHost = HostPathOfLocation(folder);
    std::error_code made;
    if (folderHost.error || (std::filesystem::create_directories(folderHost.path, made), made) ||
        !std::filesystem::is_directory(folderHost.path, made)) {
        const std::string why = folderHost.error ? std::strerror(folderHost.error)
                                : made           ? made.message()
                                                 : "not a folder";
        output.err = "kolva-cli: cannot convert into " + EscapeControlBytes(folder) + ": " + why + "\n";
        output.status = 2;
        return output;
    }
    for (size_t i = 0; i + 1 < args.size(); ++i) {
        const std::string& argument = args[i];
        const NamedFile source = ResolveFile(argument);
        if (source.error) {
            output.err += CannotLine("convert", argument, std::strerror(source.error));
            output.status = 1;
            continue;
        }
        const std::string name = video::MakeNextConsoleName(folder, "MAQ");
        const std::optional<std::string> videoHost =
            name.empty() ? std::nullopt : platform::ToHostPath(name + ".MP4");
        const std::optional<std::string> thumbnailHost =
            name.empty() ? std::nullopt : platform::ToHostPath(name + ".THM");
        if (!videoHost || !thumbnailHost) {
            output.err += CannotLine("convert", argument, "no free video name in the folder");
            output.status = 1;
            continue;
        }
        ui.BeginProgress(platform::FO_COPY, 0);
        video::ConvertRequest request;
        request.source = source.host;
        request.target = *videoHost;
        const std::string shown = ArgumentForOutput(argument);
        bool begun = false;
        request.progress = [&](const video::ConvertProgress& progress) {
            if (!begun && progress.totalMicroseconds > 0) {
                ui.BeginProgress(platform::FO_COPY, static_cast<uint64_t>(progress.totalMicroseconds));
                begun = true;
            }
            ui.UpdateProgress(shown, static_cast<uint64_t>(std::max<int64_t>(0, progress.doneMicroseconds)));
        };
        request.cancelled = [&] { return ui.CancelRequested(); };
        const video::ConvertResult result = video::ConvertVideo(std::move(request));
        ui.EndProgress();
        if (!result.ok) {
            output.err += CannotLine("convert", argument, result.cancelled ? "cancelled" : result.error);
            output.status = 1;
            if (result.cancelled) {
                break;
            }
            continue;
        }
        std::string why;
        if (!video::WriteThumbnail(source.host, *thumbnailHost, false, &why)) {
            output.err += CannotLine("make a thumbnail for", argument, why);
            output.status = 1;
        }
        output.out += ArgumentForOutput(argument) + "\t" + EscapeControlBytes(name + ".MP4") + "\n";
    }
    return output;
}

} // namespace cli
