#include "platform/linux/GeometryWorkers.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <thread>

namespace platform {

namespace {
std::atomic<uint64_t> g_threadsStarted{0};
} // namespace

uint64_t GeometryThreadsStarted() {
    return g_threadsStarted.load(std::memory_order_relaxed);
}

namespace host {

namespace {

struct Answer {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
    std::optional<DiskGeometry> geometry;
};

struct PendingQuestion {
    std::string folder;
    std::shared_ptr<Answer> answer;
};

} // namespace

// Shared with the workers, which may outlive the object that started them.
struct GeometryWorkers::State {
    State(Ask askFor, std::chrono::milliseconds freshFor) : ask(std::move(askFor)), fresh(freshFor) {}

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return closing || !queue.empty(); });
            if (queue.empty()) {
                return;
            }
            PendingQuestion question = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            std::optional<DiskGeometry> geometry = ask(question.folder);
            // The folder may be asked again as soon as the answer is out.
            lock.lock();
            pending.erase(question.folder);
            recent[question.folder] = {std::chrono::steady_clock::now(), geometry};
            ++idle;
            lock.unlock();
            {
                std::lock_guard answerLock(question.answer->mutex);
                question.answer->geometry = geometry;
                question.answer->answered = true;
            }
            question.answer->done.notify_all();
            lock.lock();
        }
    }

    struct Recent {
        std::chrono::steady_clock::time_point at;
        std::optional<DiskGeometry> geometry;
    };

    const Ask ask;
    const std::chrono::milliseconds fresh;
    std::mutex mutex;
    std::condition_variable work;
    std::deque<PendingQuestion> queue;
    std::set<std::string> pending;        // folders whose last question is unanswered
    std::map<std::string, Recent> recent; // the last answer for each folder
    int idle = 0;                         // workers waiting for a question no other has claimed
    int started = 0;
    bool closing = false;
};

GeometryWorkers::GeometryWorkers(Ask ask, std::chrono::milliseconds fresh)
    : m_state(std::make_shared<State>(std::move(ask), fresh)) {}

GeometryWorkers::~GeometryWorkers() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->closing = true;
    }
    m_state->work.notify_all();
}

std::optional<DiskGeometry> GeometryWorkers::Question(const std::string& folder,
                                                      std::chrono::milliseconds limit) {
    auto answer = std::make_shared<Answer>();
    {
        std::lock_guard lock(m_state->mutex);
        // A question answered a moment ago is not sent again: handing it to a worker and back costs
        // far more than the question itself on a server that answers.
        if (const auto found = m_state->recent.find(folder);
            found != m_state->recent.end() &&
            std::chrono::steady_clock::now() - found->second.at < m_state->fresh) {
            return found->second.geometry;
        }
        if (!m_state->pending.insert(folder).second) {
            return std::nullopt;
        }
        m_state->queue.push_back({folder, answer});
        if (m_state->idle > 0) {
            --m_state->idle;
        } else {
            // Every worker is busy, perhaps with a server that does not answer: one more.
            ++m_state->started;
            g_threadsStarted.fetch_add(1, std::memory_order_relaxed);
            std::thread([state = m_state] { state->Work(); }).detach();
        }
    }
    m_state->work.notify_one();
    std::unique_lock lock(answer->mutex);
    if (!answer->done.wait_for(lock, limit, [&] { return answer->answered; })) {
        return std::nullopt;
    }
    return answer->geometry;
}

int GeometryWorkers::Started() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->started;
}

} // namespace host
} // namespace platform
