/*
 * Answers file-operation dialogs from queues a test has filled, and logs operations without
 * carrying them out. Each question or error is stored before an answer is looked for, so the log
 * is complete even when the queue has run out. Run takes its entries from the operation's path
 * list and keeps them as strings of its own.
 */
#include "tests/fakes/FakeFileOperations.h"

#include "platform/PathList.h"

namespace fakes {

bool ScriptedFileOperationUi::Ask(platform::Question kind, std::string_view text) {
    questions.push_back({kind, std::string(text)});
    if (answers.empty()) {
        return false;
    }
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}

platform::ErrorAnswer ScriptedFileOperationUi::ReportError(std::string_view message, bool canRetry) {
    errors.emplace_back(message);
    if (errorAnswers.empty()) {
        return platform::ErrorAnswer::Cancel;
    }
    auto answer = errorAnswers.front();
    errorAnswers.pop_front();
    // Retry counts only where the caller offered it; otherwise it turns into Skip, and the
    // scripted answer is used up all the same.
    if (answer == platform::ErrorAnswer::Retry && !canRetry) {
        answer = platform::ErrorAnswer::Skip;
    }
    return answer;
}

void ScriptedFileOperationUi::BeginProgress(unsigned wFunc, uint64_t) {
    progressBegun.push_back(wFunc);
}

void ScriptedFileOperationUi::UpdateProgress(std::string_view name, uint64_t doneBytes) {
    lastProgressName = name;
    lastProgressBytes = doneBytes;
}

void ScriptedFileOperationUi::EndProgress() {
    ++progressEnded;
}

int RecordingFileOperations::Run(platform::SHFILEOPSTRUCTA& operation, size_t fromCapacity,
                                 platform::IFileOperationUi&,
                                 std::vector<platform::FileOperationRecord>* records) {
    Call call;
    call.wFunc = operation.wFunc;
    call.flags = operation.fFlags;
    call.target = operation.pTo != nullptr ? operation.pTo : "";
    call.hadOwner = operation.hwnd != nullptr;
    // If the split yields no list, sources stays empty and the call is still logged.
    if (const auto entries = platform::SplitPathList(operation.pFrom, fromCapacity)) {
        call.sources.assign(entries->begin(), entries->end());
    }
    // Earlier records are dropped, then each source gets one Declined record. This reads
    // call.sources, so it must come before the move below.
    if (records != nullptr) {
        records->clear();
        for (const auto& source : call.sources) {
            records->push_back({source, {}, platform::EntryOutcome::Declined, {}});
        }
    }
    calls.push_back(std::move(call));
    return result;
}

} // namespace fakes
