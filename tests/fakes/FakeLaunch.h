#pragma once

#include "platform/Launch.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fakes {

/// A launch service that starts nothing and records each call, so that a test can tell what was
/// opened, with what and in which order. A file opens with its default application unless `results`
/// says otherwise for its name; OpenWith answers `openWithResult`.
class RecordingLaunchService final : public platform::ILaunchService {
public:
    struct Call {
        std::string appId; ///< empty for the default application
        std::string hostPath;
    };
    std::vector<Call> calls;
    std::map<std::string, platform::LaunchResult> results; ///< of OpenWithDefault, by file name
    platform::LaunchResult openWithResult;
    std::vector<platform::AppEntry> apps; ///< ApplicationsFor answers these
    std::string contentType = "application/x-kolva-test";
    std::vector<std::pair<std::string, std::string>> defaultsSet; ///< (app id, content type)
    std::optional<std::string> setDefaultError;                   ///< SetDefaultFor fails with it

    std::string ContentTypeOf(const std::string& hostPath) override;
    platform::LaunchResult OpenWithDefault(const std::string& hostPath) override;
    std::vector<platform::AppEntry> ApplicationsFor(const std::string& contentType) override;
    platform::LaunchResult OpenWith(const std::string& appId, const std::string& hostPath) override;
    bool SetDefaultFor(const std::string& appId, const std::string& contentType, std::string* error) override;

    /// The file names of the calls, in order.
    std::vector<std::string> OpenedNames() const;
};

/// The shell's launch windows answered by the test: messages are recorded, and each Open With
/// dialog takes the next scripted answer (cancelled when the script has run out).
class ScriptedLaunchUi final : public platform::ILaunchUi {
public:
    struct Message {
        std::string fileName;
        std::string reason;
    };
    struct Offer {
        std::string fileName;
        std::vector<platform::AppEntry> apps;
    };
    std::vector<Message> messages;
    std::vector<Offer> offers;
    std::deque<std::optional<platform::OpenWithChoice>> choices;

    void ReportLaunchError(std::string_view fileName, std::string_view reason) override;
    std::optional<platform::OpenWithChoice>
    ChooseApplication(std::string_view fileName, const std::vector<platform::AppEntry>& apps) override;
};

} // namespace fakes
