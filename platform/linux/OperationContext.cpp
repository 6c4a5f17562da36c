/*
 * Keeps the state that the steps of one operation share, and turns the user's answers into entry
 * outcomes. A step reports an error through RetryAfter or Refuse, which note it in the entry's
 * result; a Cancel there sets the same flag that Cancelled() later returns to the loops.
 */
#include "platform/linux/OperationContext.h"

#include "platform/linux/OperationTexts.h"

namespace platform::host {

void EntryResult::Note(EntryOutcome what, std::string_view why) {
    if (outcome == EntryOutcome::Done) {
        outcome = what;
        reason = why;
    } else if (what == EntryOutcome::Cancelled && outcome == EntryOutcome::Declined) {
        // The reason is left alone, so it still names the part that was skipped.
        outcome = what; // skipped a part, then stopped: what was left undone is the cancel's
    }
}

bool OperationContext::Cancelled() {
    if (!m_cancelled && m_ui.CancelRequested()) {
        m_cancelled = true;
    }
    return m_cancelled;
}

bool OperationContext::RetryAfter(const std::string& message, EntryResult& result) {
    switch (m_ui.ReportError(message, true)) {
    case ErrorAnswer::Retry:
        return true;
    case ErrorAnswer::Skip:
        // Skip gives up this item only; the cancel flag stays clear and the remaining work goes
        // on.
        m_aborted = true;
        result.Note(EntryOutcome::Declined, message);
        return false;
    case ErrorAnswer::Cancel:
        break;
    }
    m_cancelled = true;
    result.Note(EntryOutcome::Cancelled, message);
    return false;
}

void OperationContext::Refuse(const std::string& message, EntryResult& result) {
    // Noted before the user is asked, so the entry stays Failed even when the answer cancels the
    // rest.
    result.Note(EntryOutcome::Failed, message);
    if (m_ui.ReportError(message, false) == ErrorAnswer::Cancel) {
        m_cancelled = true;
    }
}

std::string OperationContext::ItemError(std::string_view name, std::string_view reason) const {
    return m_wFunc == FO_MOVE ? texts::MoveError(name, reason) : texts::CopyError(name, reason);
}

std::string OperationContext::IntoError(std::string_view name, std::string_view reason) const {
    return m_wFunc == FO_MOVE ? texts::MoveIntoError(name, reason) : texts::CopyIntoError(name, reason);
}

void OperationContext::Advance(std::string_view name, uint64_t units) {
    m_done += units;
    m_ui.UpdateProgress(name, m_done);
}

} // namespace platform::host
