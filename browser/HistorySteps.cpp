/*
 * Moves through history several steps at a time using the single push and pop, and copies both
 * stacks so that a walk can be undone.
 */
#include "browser/HistorySteps.h"

#include <utility>

std::vector<std::string> HistoryEntries(const HistoryNode* stack, size_t limit) {
    std::vector<std::string> entries;
    for (; stack != nullptr && entries.size() < limit; stack = stack->next) {
        entries.push_back(stack->path);
    }
    return entries;
}

std::optional<std::string> WalkHistory(HistoryNode** from, HistoryNode** to, int steps, std::string current,
                                       const std::function<bool(const std::string&)>& canOpen) {
    std::optional<std::string> reached;
    for (int step = 0; step < steps && *from != nullptr; ++step) {
        std::string target = PopHistory(from);
        // An empty entry still uses up one of the steps.
        if (target.empty()) {
            continue;
        }
        if (!canOpen(target)) {
            PushHistory(from, std::move(target));
            break;
        }
        // The exchange stores the place left and makes target the new current one. Two steps from
        // C over B and A push C, then B, and reach A.
        PushHistory(to, std::exchange(current, target));
        reached = std::move(target);
    }
    return reached;
}

namespace {

void Rebuild(HistoryNode** stack, const std::vector<std::string>& entries) {
    ClearHistory(stack);
    // Pushing runs from the bottom up, so that the first entry ends on top again.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        PushHistory(stack, *entry);
    }
}

} // namespace

HistorySnapshot::HistorySnapshot(const HistoryNode* back, const HistoryNode* forward)
    : m_back(HistoryEntries(back)), m_forward(HistoryEntries(forward)) {}

void HistorySnapshot::Restore(HistoryNode** back, HistoryNode** forward) const {
    Rebuild(back, m_back);
    Rebuild(forward, m_forward);
}
