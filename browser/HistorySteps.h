#pragma once

#include "browser/History.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Several Back (or Forward) steps at once, as the history lists of the two buttons take them: the
// stacks end as that many single steps leave them, but only the location reached is listed.

/// The entries of a stack from the top down, at most `limit` of them.
std::vector<std::string> HistoryEntries(const HistoryNode* stack, size_t limit = static_cast<size_t>(-1));

/// Takes `steps` single steps from the stack `from` towards `to`, starting at `current`, without
/// listing anything: an empty entry is consumed, an entry that `canOpen` refuses goes back on top of
/// `from` and ends the walk (every further step would fail on it again), any other moves the location
/// it leaves onto `to`. Returns the location reached; nullopt when none was (the current one stays).
std::optional<std::string> WalkHistory(HistoryNode** from, HistoryNode** to, int steps, std::string current,
                                       const std::function<bool(const std::string&)>& canOpen);

/// A copy of both stacks, to put back when a walk must be undone.
class HistorySnapshot {
public:
    HistorySnapshot(const HistoryNode* back, const HistoryNode* forward);
    /// Replaces the two stacks by the copies.
    void Restore(HistoryNode** back, HistoryNode** forward) const;

private:
    std::vector<std::string> m_back;
    std::vector<std::string> m_forward;
};
