#include "platform/Launch.h"

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/PathMap.h"
#include "platform/shell/ShellFolder.h"

namespace platform {
namespace {

constexpr std::string_view kFileMissing = "ファイルが見つかりません。";

// The last name of a location string, as the user sees it.
std::string DisplayName(std::string_view location) {
    size_t start = 0;
    for (size_t i = 0; i < location.size(); ++i) {
        if (IsLeadByte(static_cast<unsigned char>(location[i])) && i + 1 < location.size()) {
            ++i;
        } else if (location[i] == '\\') {
            start = i + 1;
        }
    }
    const std::string_view name = location.substr(start);
    return AnsiToHost(name).value_or(std::string(name));
}

std::optional<std::string> LocationOf(const SHELLEXECUTEINFOA& info) {
    if ((info.fMask & SEE_MASK_IDLIST) != 0 && info.lpIDList != nullptr) {
        char path[MAX_PATH];
        if (!SHGetPathFromIDListA(info.lpIDList, path)) {
            return std::nullopt;
        }
        return std::string(path);
    }
    if (info.lpFile != nullptr && info.lpFile[0] != '\0') {
        return std::string(info.lpFile);
    }
    return std::nullopt;
}

intptr_t ErrorCodeOf(LaunchStatus status) {
    switch (status) {
    case LaunchStatus::Started:
        return kShellExecuteDone;
    case LaunchStatus::NoApplication:
        return SE_ERR_NOASSOC;
    case LaunchStatus::ProgramMissing:
        return SE_ERR_FNF;
    case LaunchStatus::CannotStart:
        return SE_ERR_ACCESSDENIED;
    }
    return SE_ERR_ACCESSDENIED;
}

// The document's host path when it is there to be opened. A selection can be older than the files it
// shows, so a file deleted behind the window is reported here, before any program is asked.
std::optional<std::string> ExistingHostPath(std::string_view location, ILaunchUi& ui) {
    std::optional<std::string> host = ToHostPath(location);
    if (!host || !FindFirstFileA(location)) {
        ui.ReportLaunchError(DisplayName(location), kFileMissing);
        return std::nullopt;
    }
    return host;
}

} // namespace

bool ShellExecuteExA(SHELLEXECUTEINFOA* info, ILaunchUi& ui) {
    // An item with no file-system path has no program to open it, and nothing to offer one for.
    info->hInstApp = SE_ERR_NOASSOC;
    const bool defaultVerb =
        info->lpVerb == nullptr || info->lpVerb[0] == '\0' || std::string_view(info->lpVerb) == "open";
    const std::optional<std::string> location = LocationOf(*info);
    if (!defaultVerb || !location) {
        return false;
    }
    const std::optional<std::string> host = ExistingHostPath(*location, ui);
    if (!host) {
        info->hInstApp = SE_ERR_FNF;
        return false;
    }
    const LaunchResult result = Launcher().OpenWithDefault(*host);
    info->hInstApp = ErrorCodeOf(result.status);
    if (result.status == LaunchStatus::Started) {
        return true;
    }
    // With no association the caller offers the Open With dialog instead of a message.
    if (result.status != LaunchStatus::NoApplication) {
        ui.ReportLaunchError(DisplayName(*location), result.reason);
    }
    return false;
}

bool SHOpenWithDialog(std::string_view location, ILaunchUi& ui) {
    const std::optional<std::string> host = ExistingHostPath(location, ui);
    if (!host) {
        return false;
    }
    ILaunchService& launcher = Launcher();
    const std::string name = DisplayName(location);
    const std::string type = launcher.ContentTypeOf(*host);
    const std::vector<AppEntry> apps = launcher.ApplicationsFor(type);
    const std::optional<OpenWithChoice> choice = ui.ChooseApplication(name, apps);
    if (!choice || choice->index >= apps.size()) {
        return false;
    }
    const AppEntry& app = apps[choice->index];
    std::string error;
    if (choice->alwaysUse && !launcher.SetDefaultFor(app.id, type, &error)) {
        // The file is still opened as asked; only the lasting choice is lost, and the user is told.
        ui.ReportLaunchError(name, error);
    }
    const LaunchResult result = launcher.OpenWith(app.id, *host);
    if (result.status != LaunchStatus::Started) {
        ui.ReportLaunchError(name, result.reason);
        return false;
    }
    return true;
}

} // namespace platform
