/*
 * Feeds HoldDecision with events at made-up times, with no files and no waiting, and asks IsOver
 * just before and at the expected end. Two ends show in the numbers: one second after the last
 * close once every file has been read or is gone, and otherwise kQuietTime after the last event. A
 * file counted as open puts off both. Events are given in order of time, and files are known by
 * their index alone.
 */
#include "transfer/HoldDecision.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = HoldDecision::Clock;
using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;
constexpr Clock::duration kQuiet = HoldDecision::kQuietTime;

// One step of what the receiver does, at a time after the drop.
struct Step {
    // Counted from the start of the hold, not from the step before.
    Clock::duration at;
    enum { Open, Close, Gone, Lost } what;
    // Left at 0 and not looked at for Lost, which concerns the whole watch.
    size_t file = 0;
};

struct HoldCase {
    const char* why;
    size_t files;
    std::vector<Step> steps;
    Clock::duration notYet;              ///< the hold still stands here
    std::optional<Clock::duration> over; ///< and is over here; never while a file stays open
};

TEST(HoldDecisionTest, HeldUntilEveryFileIsReadOrTheReceiverFallsQuiet) {
    // Two readers of one file show that opens are counted: after two opens the close at 2 s leaves
    // one reader, so the end is 8 s + 1 s = 9 s. In the look into the type, the file is opened
    // again at 1.5 s, before the second after its first close is up, so the end moves to 30 s + 1
    // s = 31 s. With one of two files unread at 2 s, the end is 2 s + kQuiet instead.
    const HoldCase cases[] = {
        {"nothing ever read: the quiet time", 2, {}, kQuiet - milliseconds(1), kQuiet},
        {"both read one after the other",
         2,
         {{seconds(1), Step::Open, 0},
          {seconds(2), Step::Close, 0},
          {seconds(3), Step::Open, 1},
          {seconds(4), Step::Close, 1}},
         milliseconds(4999),
         seconds(5)},
        {"a receiver that asks its user first, and copies when answered",
         2,
         {{kQuiet - seconds(1), Step::Open, 0},
          {kQuiet + seconds(10), Step::Close, 0},
          {kQuiet + seconds(10), Step::Open, 1},
          {kQuiet + seconds(20), Step::Close, 1}},
         kQuiet + seconds(20) + milliseconds(999),
         kQuiet + seconds(21)},
        {"a question between the files",
         2,
         {{seconds(1), Step::Open, 0}, {seconds(2), Step::Close, 0}},
         seconds(2) + kQuiet - milliseconds(1),
         seconds(2) + kQuiet},
        {"a long copy of one file holds while it is open",
         2,
         {{seconds(1), Step::Open, 0}, {minutes(30), Step::Close, 0}},
         minutes(30) + kQuiet - milliseconds(1),
         minutes(30) + kQuiet},
        {"a look into the type before the copy",
         1,
         {{seconds(1), Step::Open, 0},
          {seconds(1), Step::Close, 0},
          {milliseconds(1500), Step::Open, 0},
          {seconds(30), Step::Close, 0}},
         seconds(30) + milliseconds(999),
         seconds(31)},
        {"two readers of one file",
         1,
         {{seconds(1), Step::Open, 0},
          {seconds(1), Step::Open, 0},
          {seconds(2), Step::Close, 0},
          {seconds(8), Step::Close, 0}},
         seconds(8) + milliseconds(999),
         seconds(9)},
        {"a file moved away is not waited for",
         2,
         {{seconds(1), Step::Gone, 0}, {seconds(2), Step::Open, 1}, {seconds(3), Step::Close, 1}},
         seconds(3) + milliseconds(999),
         seconds(4)},
        {"a close without its open still counts as read",
         1,
         {{seconds(2), Step::Close, 0}},
         seconds(2),
         seconds(3)},
        {"lost events: the quiet time from then",
         1,
         {{seconds(1), Step::Open, 0}, {seconds(5), Step::Lost}},
         seconds(5) + kQuiet - milliseconds(1),
         seconds(5) + kQuiet},
        {"a file open for good holds for good",
         1,
         {{seconds(1), Step::Open, 0}},
         hours(24 * 365),
         std::nullopt},
    };
    // Any starting point would do, as each call is given its time and the cases use only offsets.
    const Clock::time_point start{};
    for (const auto& c : cases) {
        HoldDecision decision(c.files, start);
        for (const Step& step : c.steps) {
            switch (step.what) {
            case Step::Open:
                decision.Opened(step.file, start + step.at);
                break;
            case Step::Close:
                decision.Closed(step.file, start + step.at);
                break;
            case Step::Gone:
                decision.Gone(step.file, start + step.at);
                break;
            case Step::Lost:
                // After this the open at 1 s no longer counts: the hold ends at 5 s + kQuiet
                // though no close ever came.
                decision.Lost(start + step.at);
                break;
            }
        }
        EXPECT_FALSE(decision.IsOver(start + c.notYet)) << c.why;
        // No end is given for a file that stays open; such a case only checks that the hold still
        // stands.
        if (c.over) {
            EXPECT_TRUE(decision.IsOver(start + *c.over)) << c.why;
        }
    }
}

// A receiver that asks where to copy, or whether to replace a file, first: its user may take a while.
TEST(HoldDecisionTest, AQuestionAnsweredAfterAMinuteAndAHalfStillFindsTheFiles) {
    const Clock::time_point start{};
    HoldDecision decision(1, start);
    // Nothing has been read yet, so this fails if kQuietTime is ever cut to 89 s or less.
    EXPECT_FALSE(decision.IsOver(start + seconds(89)));
    decision.Opened(0, start + seconds(90));
    // Three seconds after the opening the file is still open, so the short wait has not begun.
    EXPECT_FALSE(decision.IsOver(start + seconds(93)));
    decision.Closed(0, start + seconds(95));
    // The only file was closed at 95 s, so the hold has until 96 s; half a second is too early.
    EXPECT_FALSE(decision.IsOver(start + milliseconds(95500)));
    EXPECT_TRUE(decision.IsOver(start + seconds(96)));
}

TEST(HoldDecisionTest, FilesOutsideTheWatchChangeNothingButTheQuietTime) {
    const Clock::time_point start{};
    HoldDecision decision(1, start);
    // With one file the only index is 0. An event for index 7 must neither reach past the files
    // nor count as a read.
    decision.Opened(7, start + seconds(5));
    decision.Closed(7, start + seconds(6));
    // Had the close at 6 s counted as a read, the hold would be over at 7 s; it lasts the full
    // quiet time from 6 s instead.
    EXPECT_FALSE(decision.IsOver(start + seconds(6) + kQuiet - milliseconds(1)));
    EXPECT_TRUE(decision.IsOver(start + seconds(6) + kQuiet));
}

} // namespace
