#include "platform/linux/GeometryWorkers.h"

#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;
using platform::DiskGeometry;
using platform::host::GeometryWorkers;

// A server that answers at once, and one that does not answer until the test lets it.
class Servers {
public:
    std::optional<DiskGeometry> Ask(const std::string& folder) {
        if (folder == "/mnt/dead") {
            std::unique_lock lock(m_mutex);
            m_released.wait(lock, [&] { return m_answers; });
        }
        DiskGeometry geometry;
        geometry.totalClusters = folder == "/mnt/dead" ? 7 : 42;
        return geometry;
    }
    void Release() {
        {
            std::lock_guard lock(m_mutex);
            m_answers = true;
        }
        m_released.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_answers = false;
};

TEST(GeometryWorkers, OneWorkerAnswersQuestionAfterQuestion) {
    Servers servers;
    GeometryWorkers workers([&](const std::string& folder) { return servers.Ask(folder); }, 0ms);
    for (int i = 0; i < 200; ++i) {
        const auto answer = workers.Question(i % 2 ? "/mnt/a" : "/mnt/b", 5s);
        ASSERT_TRUE(answer) << i;
        EXPECT_EQ(answer->totalClusters, 42u);
    }
    EXPECT_EQ(workers.Started(), 1);
}

// An answer a moment old is given again without asking; an older one is asked for anew.
TEST(GeometryWorkers, AFreshAnswerIsReused) {
    int asked = 0;
    GeometryWorkers workers(
        [&](const std::string&) {
            ++asked;
            DiskGeometry geometry;
            geometry.totalClusters = static_cast<uint32_t>(asked);
            return std::optional<DiskGeometry>(geometry);
        },
        300ms);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 50; ++i) {
        const auto answer = workers.Question("/mnt/a", 5s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->totalClusters, 1u);
    }
    ASSERT_LT(std::chrono::steady_clock::now() - start, 300ms) << "too slow a machine to tell";
    EXPECT_EQ(workers.Question("/mnt/b", 5s)->totalClusters, 2u); // each folder has its own answer
    std::this_thread::sleep_for(350ms);
    EXPECT_EQ(workers.Question("/mnt/a", 5s)->totalClusters, 3u);
    EXPECT_EQ(asked, 3);
}

TEST(GeometryWorkers, AServerThatDoesNotAnswerHoldsUpNoOther) {
    Servers servers;
    const uint64_t threadsBefore = platform::GeometryThreadsStarted();
    {
        GeometryWorkers workers([&](const std::string& folder) { return servers.Ask(folder); }, 0ms);
        EXPECT_FALSE(workers.Question("/mnt/dead", 20ms)); // the time limit holds
        EXPECT_FALSE(workers.Question("/mnt/dead", 5s));   // not asked again while unanswered
        for (int i = 0; i < 50; ++i) {
            const auto answer = workers.Question("/mnt/alive", 5s);
            ASSERT_TRUE(answer) << i;
            EXPECT_EQ(answer->totalClusters, 42u);
        }
        EXPECT_EQ(workers.Started(), 2);
        servers.Release();
        // Once the server answers, the folder is asked again, by a worker already there.
        std::optional<DiskGeometry> late;
        for (int i = 0; i < 5000 && !late; ++i) {
            late = workers.Question("/mnt/dead", 5s);
            if (!late) {
                std::this_thread::sleep_for(1ms); // its first answer is still on the way
            }
        }
        ASSERT_TRUE(late);
        EXPECT_EQ(late->totalClusters, 7u);
        EXPECT_EQ(workers.Started(), 2);
    }
    EXPECT_EQ(platform::GeometryThreadsStarted() - threadsBefore, 2u);
}

} // namespace
