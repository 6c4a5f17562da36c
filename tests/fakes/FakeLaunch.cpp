/*
 * Stands in for launching programs: requests are logged and answered from values the test sets
 * beforehand. Both ways of opening a file append to the same call list, so their relative order is
 * kept. The dialog half logs what it was offered, then takes the next queued choice.
 */
#include "tests/fakes/FakeLaunch.h"

namespace fakes {
namespace {

// Without a slash, rfind gives npos, and adding 1 wraps to 0, so the whole string is returned;
// "/a/b.txt" gives "b.txt".
std::string NameOf(const std::string& hostPath) {
    return hostPath.substr(hostPath.rfind('/') + 1);
}

} // namespace

std::string RecordingLaunchService::ContentTypeOf(const std::string&) {
    return contentType;
}

platform::LaunchResult RecordingLaunchService::OpenWithDefault(const std::string& hostPath) {
    calls.push_back({{}, hostPath});
    const auto result = results.find(NameOf(hostPath));
    // A name with no scripted result gets a default-constructed LaunchResult.
    return result != results.end() ? result->second : platform::LaunchResult{};
}

std::vector<platform::AppEntry> RecordingLaunchService::ApplicationsFor(const std::string&) {
    return apps;
}

platform::LaunchResult RecordingLaunchService::OpenWith(const std::string& appId,
                                                        const std::string& hostPath) {
    calls.push_back({appId, hostPath});
    return openWithResult;
}

bool RecordingLaunchService::SetDefaultFor(const std::string& appId, const std::string& type,
                                           std::string* error) {
    // A scripted failure returns before defaultsSet grows, so that list holds successful changes
    // only.
    if (setDefaultError) {
        *error = *setDefaultError;
        return false;
    }
    defaultsSet.emplace_back(appId, type);
    return true;
}

std::vector<std::string> RecordingLaunchService::OpenedNames() const {
    std::vector<std::string> names;
    for (const Call& call : calls) {
        names.push_back(NameOf(call.hostPath));
    }
    return names;
}

void ScriptedLaunchUi::ReportLaunchError(std::string_view fileName, std::string_view reason) {
    messages.push_back({std::string(fileName), std::string(reason)});
}

std::optional<platform::OpenWithChoice>
ScriptedLaunchUi::ChooseApplication(std::string_view fileName, const std::vector<platform::AppEntry>& apps) {
    offers.push_back({std::string(fileName), apps});
    // A test can cancel in two ways: by queueing nullopt or by leaving the queue empty.
    if (choices.empty()) {
        return std::nullopt;
    }
    auto choice = choices.front();
    choices.pop_front();
    return choice;
}

} // namespace fakes
