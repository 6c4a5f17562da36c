#pragma once

#include <string>

/// One entry of the Back or Forward stack: a location string as NavigateTo accepts it, possibly empty
/// when the location had no name.
struct HistoryNode {
    std::string path;
    HistoryNode* next = nullptr;
};

// A stack is the pointer to its top node; nullptr when empty. Nodes come from operator new and belong
// to the stack until popped or cleared. There is no depth limit.

/// Puts a copy of `path` on top of the stack.
void PushHistory(HistoryNode** stack, std::string path);
/// Takes the top entry off and returns its path; the empty string for an empty stack.
std::string PopHistory(HistoryNode** stack);
/// Frees every node from the top down and leaves the stack empty.
void ClearHistory(HistoryNode** stack);
