// The worker-thread runner: the work runs off the GUI thread, its dialogs on it, in order, and the
// window keeps handling events while user input is held off.
#include "transfer/gui/OperationRunner.h"

#include "tests/fakes/FakeFileOperations.h"
#include "transfer/gui/FileOperationDialogs.h"

#include <QLineEdit>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::ErrorAnswer;
using platform::Question;

// Scripted answers that also note which thread each call came on.
class ThreadNotingUi final : public platform::IFileOperationUi {
public:
    fakes::ScriptedFileOperationUi script;
    // One line per call in order of arrival, such as "update a 4".
    std::vector<std::string> calls;
    // Once false it stays false, so a single call on another thread is enough to fail the tests
    // that check it.
    bool allOnGuiThread = true;

    bool Ask(Question kind, std::string_view text) override {
        Note("ask " + std::string(text));
        return script.Ask(kind, text);
    }
    ErrorAnswer ReportError(std::string_view message, bool canRetry) override {
        Note("error " + std::string(message) + (canRetry ? " (retry)" : ""));
        return script.ReportError(message, canRetry);
    }
    // The progress methods are only noted; nothing in them needs a scripted answer.
    void BeginProgress(unsigned wFunc, uint64_t totalBytes) override {
        Note("begin " + std::to_string(wFunc) + " " + std::to_string(totalBytes));
    }
    void UpdateProgress(std::string_view name, uint64_t doneBytes) override {
        Note("update " + std::string(name) + " " + std::to_string(doneBytes));
    }
    void EndProgress() override { Note("end"); }
    // Checks the thread but adds no line to calls, as the number of polls depends on timing and
    // would make the expected lists unstable.
    bool CancelRequested() override {
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == qApp->thread();
        return script.cancelNow;
    }

private:
    void Note(std::string call) {
        allOnGuiThread = allOnGuiThread && QThread::currentThread() == qApp->thread();
        calls.push_back(std::move(call));
    }
};

class OperationRunnerTest : public ::testing::Test {
protected:
    // The guard is built from this member, so it has to come first and outlive the guard.
    ThreadNotingUi m_dialogs;
    ScopedFileOperationDialogs m_guard{m_dialogs};
};

TEST_F(OperationRunnerTest, QuestionsFromTheWorkerAreAnsweredOnTheGuiThreadInOrder) {
    // Two queues, each used from the front: the first Ask gets true and the last false, the first
    // error Retry and the second Skip.
    m_dialogs.script.answers = {true, false};
    m_dialogs.script.errorAnswers = {ErrorAnswer::Retry, ErrorAnswer::Skip};
    std::vector<std::string> seen;
    std::thread::id workThread;
    // RunWithDialogs returns only when the work is over, so the lambda may capture locals by
    // reference and the test may read them afterwards without a lock.
    RunWithDialogs(nullptr, platform::FO_DELETE, [&](platform::IFileOperationUi& ui) {
        workThread = std::this_thread::get_id();
        seen.push_back(ui.Ask(Question::ConfirmDelete, "'a' を削除しますか?") ? "yes" : "no");
        // FO_DELETE has the value 3, so this arrives as "begin 3 10".
        ui.BeginProgress(platform::FO_DELETE, 10);
        ui.UpdateProgress("a", 4);
        // The worker waits here for its answer, so the script's Retry is what it gets back.
        seen.push_back(ui.ReportError("'a' を削除できません: busy", true) == ErrorAnswer::Retry ? "retry"
                                                                                                : "?");
        seen.push_back(ui.ReportError("'a' を削除できません: busy", false) == ErrorAnswer::Skip ? "skip"
                                                                                                : "?");
        seen.push_back(ui.Ask(Question::ConfirmNuke, "nuke?") ? "yes" : "no");
        ui.EndProgress();
    });
    EXPECT_NE(workThread, std::this_thread::get_id());
    EXPECT_EQ(seen, (std::vector<std::string>{"yes", "retry", "skip", "no"}));
    // The progress reached the dialogs before the error that followed it.
    EXPECT_EQ(m_dialogs.calls,
              (std::vector<std::string>{"ask 'a' を削除しますか?", "begin 3 10", "update a 4",
                                        "error 'a' を削除できません: busy (retry)",
                                        "error 'a' を削除できません: busy", "ask nuke?", "end"}));
    EXPECT_TRUE(m_dialogs.allOnGuiThread);
}

TEST_F(OperationRunnerTest, ProgressKeepsTheLatestUpdateAndIsEndedIfTheWorkForgetsTo) {
    // The work returns without calling EndProgress, so the closing "end" must come from the
    // runner.
    RunWithDialogs(nullptr, platform::FO_COPY, [&](platform::IFileOperationUi& ui) {
        ui.BeginProgress(platform::FO_COPY, 300);
        // The loop never pauses, so updates come far faster than the GUI thread collects them.
        for (uint64_t done = 1; done <= 300; ++done) {
            ui.UpdateProgress("big.MP4", done);
        }
    });
    // At least the begin, one update and the end; the lines below index from the back and rely on
    // it.
    ASSERT_GE(m_dialogs.calls.size(), 3u);
    EXPECT_EQ(m_dialogs.calls.front(), "begin 2 300");
    EXPECT_LT(m_dialogs.calls.size(), 300u); // updates between two pumps come through as one
    // Earlier updates may be merged away, but the last one must still arrive, and before the end.
    EXPECT_EQ(m_dialogs.calls[m_dialogs.calls.size() - 2], "update big.MP4 300");
    EXPECT_EQ(m_dialogs.calls.back(), "end");
    EXPECT_TRUE(m_dialogs.allOnGuiThread);
}

TEST_F(OperationRunnerTest, CancelFromTheGuiThreadReachesTheWork) {
    // The user presses Cancel while the work goes on; the work sees it at its next poll.
    QTimer::singleShot(200, [this] { m_dialogs.script.cancelNow = true; });
    // A plain bool is enough: the worker writes it, and the test reads it once the run has
    // returned.
    bool stopped = false;
    RunWithDialogs(nullptr, platform::FO_COPY, [&](platform::IFileOperationUi& ui) {
        ui.BeginProgress(platform::FO_COPY, 0);
        // If the cancel never arrived, the loop would give up after 30 seconds and the test would
        // fail instead of hanging.
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!stopped && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(5ms);
            stopped = ui.CancelRequested();
        }
        ui.EndProgress();
    });
    EXPECT_TRUE(stopped);
}

TEST_F(OperationRunnerTest, TheGuiThreadKeepsHandlingEventsWhileTheWorkRuns) {
    // Atomic because the timer sets it on the GUI thread while the worker reads it.
    std::atomic<bool> timerFired{false};
    QTimer::singleShot(50, [&] { timerFired = true; });
    RunWithDialogs(nullptr, platform::FO_COPY, [&](platform::IFileOperationUi&) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        // The work refuses to finish before the timer has fired, which needs a GUI thread that
        // handles events during the run.
        while (!timerFired && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(5ms);
        }
    });
    EXPECT_TRUE(timerFired);
}

TEST_F(OperationRunnerTest, UserInputAndClosingTheOwnerAreHeldOffUntilTheEnd) {
    QWidget owner;
    auto* edit = new QLineEdit(&owner);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    edit->setFocus();
    // Starts as true, so a false at the end proves that close() was called and refused.
    bool closed = true;
    std::atomic<bool> tried{false};
    // Timers still fire during the run, so this stands in for a user who types and closes the
    // window in the middle of a copy.
    QTimer::singleShot(20, [&] {
        QTest::keyClicks(edit, "typed during the copy");
        closed = owner.close();
        // Set last, so the worker keeps the run going until both attempts have been made.
        tried = true;
    });
    RunWithDialogs(&owner, platform::FO_COPY, [&](platform::IFileOperationUi&) {
        const auto giveUp = std::chrono::steady_clock::now() + 30s;
        while (!tried && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(5ms);
        }
    });
    EXPECT_TRUE(tried);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(owner.isVisible());
    EXPECT_EQ(edit->text().toStdString(), "");

    // Input works again once the run is over, and the earlier keys were dropped, not saved up: the
    // field holds only "after".
    QTest::keyClicks(edit, "after");
    EXPECT_EQ(edit->text().toStdString(), "after");
}

TEST_F(OperationRunnerTest, AnExceptionInTheWorkEndsTheRunQuietly) {
    // The exception must not leave RunWithDialogs, or the test would fail before its check.
    RunWithDialogs(nullptr, platform::FO_COPY, [](platform::IFileOperationUi& ui) {
        ui.BeginProgress(platform::FO_COPY, 1);
        throw std::runtime_error("disk gone");
    });
    // The progress begun is still closed, and no error call appears between the two lines.
    EXPECT_EQ(m_dialogs.calls, (std::vector<std::string>{"begin 2 1", "end"}));
}

} // namespace
