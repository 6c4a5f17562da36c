#pragma once

#include "platform/FileOperation.h"

#include <cstdint>
#include <string>
#include <string_view>

// What one copy or delete shares among its steps: the dialogs, the flags, the progress so far and
// whether the user has cancelled.
namespace platform::host {

/// What became of one entry of the list so far; the first failure is the one kept.
struct EntryResult {
    EntryOutcome outcome = EntryOutcome::Done;
    std::string reason;

    void Note(EntryOutcome what, std::string_view why);
};

class OperationContext {
public:
    OperationContext(IFileOperationUi& ui, unsigned flags, unsigned wFunc = FO_COPY)
        : m_ui(ui), m_flags(flags), m_wFunc(wFunc) {}

    IFileOperationUi& Ui() { return m_ui; }
    bool Has(unsigned flag) const { return (m_flags & flag) != 0; }
    /// FO_COPY, FO_MOVE or FO_DELETE.
    unsigned Operation() const { return m_wFunc; }

    /// "'NAME' をコピーできません: REASON", or "を移動できません" in a move: an entry, or a file inside
    /// one, that cannot be written to the target.
    std::string ItemError(std::string_view name, std::string_view reason) const;
    /// "'NAME' にコピーできません: REASON" (or "に移動できません"), for a target that cannot take it.
    std::string IntoError(std::string_view name, std::string_view reason) const;

    /// True once the user has cancelled: asked of the dialog, then remembered.
    bool Cancelled();
    /// True when anything was cancelled, declined or skipped.
    bool Aborted() const { return m_aborted || m_cancelled; }
    void NoteDeclined() { m_aborted = true; }

    /// An error the user may retry: true to try again; Skip and Cancel are noted in `result` with
    /// `message` as the reason.
    bool RetryAfter(const std::string& message, EntryResult& result);
    /// A refusal: the entry is not done (Failed); the user can only go on or cancel the rest.
    void Refuse(const std::string& message, EntryResult& result);

    /// Work done on `name`: `units` more bytes (or items, for a delete).
    void Advance(std::string_view name, uint64_t units);

private:
    IFileOperationUi& m_ui;
    unsigned m_flags;
    unsigned m_wFunc;
    uint64_t m_done = 0;
    bool m_cancelled = false;
    bool m_aborted = false;
};

} // namespace platform::host
