#include "video/ConsoleRules.h"

#include <gtest/gtest.h>
#include <set>

namespace {

// Every rule has exactly one row, and every row says from which version it holds and where it comes from.
TEST(ConsoleRulesTest, OneRowPerRuleEachWithItsSource) {
    std::set<video::RuleId> seen;
    for (const video::ConsoleRule& rule : video::ConsoleRules()) {
        EXPECT_TRUE(seen.insert(rule.id).second) << static_cast<int>(rule.id);
        EXPECT_FALSE(rule.since.empty()) << static_cast<int>(rule.id);
        EXPECT_FALSE(rule.source.empty()) << static_cast<int>(rule.id);
        EXPECT_TRUE(rule.number != 0 || !rule.text.empty()) << static_cast<int>(rule.id);
        EXPECT_EQ(&video::Rule(rule.id), &rule);
    }
    EXPECT_EQ(seen.size(), static_cast<size_t>(video::RuleId::kThumbnailHeight) + 1);
}

} // namespace
