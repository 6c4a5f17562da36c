#pragma once

#include "platform/Service.h"
#include "platform/shell/ShellTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Opening a document with the program the desktop names for its type, and the Open With dialog.
// The program is handed the file's path as one argument; nothing is ever run through a shell, and
// the document itself is never executed.
namespace platform {

enum : unsigned { SEE_MASK_IDLIST = 0x4, SEE_MASK_INVOKEIDLIST = 0xC };
enum : int { SW_SHOWNORMAL = 1, SW_SHOW = 5 };
// The error codes left in hInstApp; success is any value above 32.
enum : intptr_t {
    SE_ERR_FNF = 2,
    SE_ERR_ACCESSDENIED = 5,
    SE_ERR_ASSOCINCOMPLETE = 27,
    SE_ERR_NOASSOC = 31,
    kShellExecuteDone = 42,
};

struct SHELLEXECUTEINFOA {
    unsigned cbSize = 60;
    unsigned fMask = 0;
    void* hwnd = nullptr;
    const char* lpVerb = nullptr;       ///< only the default verb (null) is known here
    const char* lpFile = nullptr;       ///< a location string, used without SEE_MASK_IDLIST
    const char* lpParameters = nullptr; ///< not used: the document is the only argument
    const char* lpDirectory = nullptr;
    int nShow = SW_SHOWNORMAL;
    intptr_t hInstApp = 0; ///< out: above 32 on success, else an SE_ERR_* code
    LPCITEMIDLIST lpIDList = nullptr;
};

/// An application that can open documents, as the desktop describes it.
struct AppEntry {
    std::string id;   ///< the desktop entry's id ("org.example.Viewer.desktop")
    std::string name; ///< UTF-8, as the desktop shows it
    std::string icon; ///< a themed icon name, or the absolute path of an image; may be empty
    bool recommended = false;
};

enum class LaunchStatus {
    Started,
    NoApplication,  ///< nothing is registered for the file's type
    ProgramMissing, ///< the application's program cannot be found
    CannotStart,    ///< found, but it did not start
};

struct LaunchResult {
    LaunchStatus status = LaunchStatus::Started;
    std::string reason; ///< UTF-8, for the failures
};

/// The desktop's applications and MIME associations. Paths are host paths.
class ILaunchService {
public:
    virtual ~ILaunchService() = default;
    /// The file's content type, from its name and, where the name says nothing, its first bytes.
    virtual std::string ContentTypeOf(const std::string& hostPath) = 0;
    /// Starts the default application of the file's type with the file as its one argument.
    virtual LaunchResult OpenWithDefault(const std::string& hostPath) = 0;
    /// Applications that can open files: those recommended for the type first, then all others.
    virtual std::vector<AppEntry> ApplicationsFor(const std::string& contentType) = 0;
    /// Starts one application with the file as its one argument.
    virtual LaunchResult OpenWith(const std::string& appId, const std::string& hostPath) = 0;
    /// Makes the application the user's default for the type (the user's mimeapps.list); false and
    /// `error` (UTF-8) when that could not be written.
    virtual bool SetDefaultFor(const std::string& appId, const std::string& contentType,
                               std::string* error) = 0;
};

template <> ILaunchService& ServiceDefault<ILaunchService>::Instance();

inline ILaunchService& Launcher() {
    return GetService<ILaunchService>();
}
using ScopedLaunchService = ScopedService<ILaunchService>;

/// The Open With dialog's answer.
struct OpenWithChoice {
    size_t index = 0; ///< into the applications offered
    bool alwaysUse = false;
};

/// What the shell shows around a launch; the main window owns the real one, tests answer it.
class ILaunchUi {
public:
    virtual ~ILaunchUi() = default;
    /// A launch failed: a message naming the file (UTF-8) and the reason.
    virtual void ReportLaunchError(std::string_view fileName, std::string_view reason) = 0;
    /// The Open With dialog for one file; nullopt when the user cancels.
    virtual std::optional<OpenWithChoice> ChooseApplication(std::string_view fileName,
                                                            const std::vector<AppEntry>& apps) = 0;
};

/// Opens the item of `lpIDList` (with SEE_MASK_IDLIST) or the location `lpFile` with its default
/// application. A failure other than a missing association is reported through `ui`. Returns true
/// on success; hInstApp holds the result either way.
bool ShellExecuteExA(SHELLEXECUTEINFOA* info, ILaunchUi& ui);

/// Asks through `ui` which application should open the file at a location string and starts it;
/// with "always use" the choice becomes the default for the file's type. False when cancelled or
/// when nothing was started.
bool SHOpenWithDialog(std::string_view location, ILaunchUi& ui);

} // namespace platform
