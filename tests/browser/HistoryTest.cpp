/*
 * Checks the history stack, a chain of nodes reached through a head pointer that pushing, popping
 * and clearing all update through its address.
 */
#include "browser/History.h"

#include <gtest/gtest.h>

namespace {

TEST(History, PopsInReverseOrderOfPushes) {
    HistoryNode* stack = nullptr;
    PushHistory(&stack, "C:\\");
    PushHistory(&stack, "");
    PushHistory(&stack, "P:\\MP_ROOT");
    EXPECT_EQ(PopHistory(&stack), "P:\\MP_ROOT");
    // An empty entry is consumed like any other, though it reads like an empty stack.
    EXPECT_EQ(PopHistory(&stack), "");
    ASSERT_NE(stack, nullptr);
    EXPECT_EQ(PopHistory(&stack), "C:\\");
    EXPECT_EQ(stack, nullptr);
}

TEST(History, PopOfAnEmptyStackGivesTheEmptyStringAndLeavesItEmpty) {
    HistoryNode* stack = nullptr;
    EXPECT_EQ(PopHistory(&stack), "");
    EXPECT_EQ(stack, nullptr);
}

TEST(History, ClearEmptiesAStackOfAnyDepth) {
    HistoryNode* stack = nullptr;
    // At this depth, a clear that called itself once for each node could exhaust the call stack.
    for (int i = 0; i < 100000; ++i) {
        PushHistory(&stack, "C:\\folder" + std::to_string(i));
    }
    EXPECT_EQ(stack->path, "C:\\folder99999");
    ClearHistory(&stack);
    EXPECT_EQ(stack, nullptr);
    ClearHistory(&stack); // clearing an empty stack is harmless
    EXPECT_EQ(stack, nullptr);
}

TEST(History, PushKeepsItsOwnCopy) {
    HistoryNode* stack = nullptr;
    std::string path = "C:\\a";
    PushHistory(&stack, path);
    path = "changed";
    EXPECT_EQ(stack->path, "C:\\a");
    ClearHistory(&stack);
}

} // namespace
