#pragma once

#include "platform/FileOperation.h"

#include <string>
#include <vector>

/// The dialogs of an operation nobody watches (scripts, benchmarks): every question gets the same
/// answer, every error is skipped and kept, nothing is shown.
class UnattendedFileOperationUi : public platform::IFileOperationUi {
public:
    explicit UnattendedFileOperationUi(bool answer) : m_answer(answer) {}

    bool Ask(platform::Question, std::string_view) override { return m_answer; }
    platform::ErrorAnswer ReportError(std::string_view message, bool) override {
        m_errors.emplace_back(message);
        return platform::ErrorAnswer::Skip;
    }
    void BeginProgress(unsigned, uint64_t) override {}
    void UpdateProgress(std::string_view, uint64_t) override {}
    void EndProgress() override {}
    bool CancelRequested() override { return false; }

    /// The messages of the errors skipped, in order.
    const std::vector<std::string>& Errors() const { return m_errors; }

private:
    bool m_answer;
    std::vector<std::string> m_errors;
};
