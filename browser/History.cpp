/*
 * Keeps a history stack as a linked list whose top pointer the caller holds; pushing, popping and
 * clearing rewrite that pointer in place.
 */
#include "browser/History.h"

#include <utility>

void PushHistory(HistoryNode** stack, std::string path) {
    *stack = new HistoryNode{std::move(path), *stack};
}

std::string PopHistory(HistoryNode** stack) {
    HistoryNode* top = *stack;
    // An empty result may also come from an entry whose path is empty.
    if (top == nullptr) {
        return {};
    }
    std::string path = std::move(top->path);
    *stack = top->next;
    delete top;
    return path;
}

void ClearHistory(HistoryNode** stack) {
    // Iterative, so a very deep stack cannot exhaust the call stack.
    while (*stack != nullptr) {
        HistoryNode* top = *stack;
        *stack = top->next;
        delete top;
    }
}
