#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

/// One thread for work that must not hold up the window: counting sizes, asking a drive. A job posted
/// replaces the one still waiting and asks the one running to stop; the job sees that through its
/// flag and returns early. The object's end stops the running job and waits for it, so a job may use
/// what its owner holds. Results go back to the window as queued calls to an object of the owner
/// (QMetaObject::invokeMethod), which are dropped when that object is gone.
class CWorkerThread {
public:
    using Job = std::function<void(const std::atomic<bool>& stop)>;

    CWorkerThread() = default;
    ~CWorkerThread();
    CWorkerThread(const CWorkerThread&) = delete;
    CWorkerThread& operator=(const CWorkerThread&) = delete;

    /// Runs `job` once the one running has returned; the thread starts with the first job.
    void Post(Job job);
    /// Stops the running job and drops the waiting one.
    void Cancel();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Job m_pending;
    std::shared_ptr<std::atomic<bool>> m_runningStop; ///< the flag of the job running, if any
    bool m_quit = false;
    std::thread m_thread;
};
