#pragma once

#include "platform/FileOperation.h"

#include <deque>
#include <string>
#include <vector>

namespace fakes {

/// Dialogs answered by the test: each question and error takes the next scripted answer (no and
/// Cancel when the script has run out), and everything shown is recorded.
class ScriptedFileOperationUi final : public platform::IFileOperationUi {
public:
    std::deque<bool> answers;                       ///< for Ask, in order
    std::deque<platform::ErrorAnswer> errorAnswers; ///< for ReportError, in order
    bool cancelNow = false;                         ///< CancelRequested answers this

    struct Shown {
        platform::Question kind;
        std::string text;
    };
    std::vector<Shown> questions;
    std::vector<std::string> errors;
    std::vector<unsigned> progressBegun;
    int progressEnded = 0;
    std::string lastProgressName;
    uint64_t lastProgressBytes = 0;

    bool Ask(platform::Question kind, std::string_view text) override;
    platform::ErrorAnswer ReportError(std::string_view message, bool canRetry) override;
    void BeginProgress(unsigned wFunc, uint64_t totalBytes) override;
    void UpdateProgress(std::string_view name, uint64_t doneBytes) override;
    void EndProgress() override;
    bool CancelRequested() override { return cancelNow; }
};

/// A file operation service that changes nothing and records each call, so that a test can tell
/// what its caller handed to the shell.
class RecordingFileOperations final : public platform::IFileOperationService {
public:
    struct Call {
        unsigned wFunc = 0;
        unsigned flags = 0;
        std::vector<std::string> sources; ///< the entries of pFrom, in order
        std::string target;
        bool hadOwner = false;
    };
    std::vector<Call> calls;
    int result = 0;

    int Run(platform::SHFILEOPSTRUCTA& operation, size_t fromCapacity, platform::IFileOperationUi& ui,
            std::vector<platform::FileOperationRecord>* records) override;
};

} // namespace fakes
