/*
 * One mutex guards a single slot for the waiting job and the stop flag of the running one; callers
 * change both, while the thread's loop empties the slot and runs jobs unlocked.
 */
#include "app/WorkerThread.h"

#include <utility>

CWorkerThread::~CWorkerThread() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        m_pending = nullptr;
        if (m_runningStop) {
            m_runningStop->store(true);
        }
    }
    m_wake.notify_one();
    if (m_thread.joinable()) {
        // The mutex must be free here, as Run locks it again before it can see m_quit.
        m_thread.join();
    }
}

void CWorkerThread::Post(Job job) {
    {
        std::lock_guard lock(m_mutex);
        m_pending = std::move(job);
        if (m_runningStop) {
            m_runningStop->store(true);
        }
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { Run(); });
        }
    }
    m_wake.notify_one();
}

void CWorkerThread::Cancel() {
    std::lock_guard lock(m_mutex);
    m_pending = nullptr;
    if (m_runningStop) {
        m_runningStop->store(true);
    }
}

void CWorkerThread::Run() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_quit || m_pending != nullptr; });
        if (m_quit) {
            return;
        }
        Job job = std::exchange(m_pending, nullptr);
        // A fresh flag for each job, so a stop raised for one never reaches the next.
        auto stop = std::make_shared<std::atomic<bool>>(false);
        m_runningStop = stop;
        lock.unlock();
        // Nothing may escape a thread; a job reports what it found itself.
        try {
            job(*stop);
        } catch (...) {
        }
        // Captures are destroyed before relocking; a destructor among them calling Post or Cancel
        // would otherwise deadlock.
        job = nullptr;
        lock.lock();
        m_runningStop.reset();
    }
}
