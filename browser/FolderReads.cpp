#include "browser/FolderReads.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// Shared with the workers, which may outlive the object that started them.
struct FolderReads::State {
    struct PendingRead {
        uint64_t ticket = 0;
        std::string folderBytes;
    };

    State(Done doneWith, Reader readWith) : done(std::move(doneWith)), reader(std::move(readWith)) {}

    void Work() {
        std::unique_lock lock(mutex);
        for (;;) {
            work.wait(lock, [&] { return closing || !queue.empty(); });
            if (closing) {
                return;
            }
            PendingRead read = std::move(queue.front());
            queue.pop_front();
            ++busy;
            lock.unlock();
            Subfolders subfolders;
            try {
                subfolders = reader(read.folderBytes, stop);
            } catch (...) {
                subfolders = std::nullopt; // nothing may escape a thread: the folder could not be read
            }
            lock.lock();
            --busy;
            ++idle;
            if (!closing) {
                done(read.ticket, std::move(subfolders));
            }
            ended.notify_all();
        }
    }

    const Done done;
    const Reader reader;
    mutable std::mutex mutex;
    std::condition_variable work;
    std::condition_variable ended;
    std::deque<PendingRead> queue;
    std::atomic<bool> stop{false};
    uint64_t lastTicket = 0;
    int idle = 0; // workers waiting for a read no other has claimed
    int busy = 0;
    int started = 0;
    bool closing = false;
};

FolderReads::FolderReads(Done done, Reader reader)
    : m_state(std::make_shared<State>(std::move(done), std::move(reader))) {}

FolderReads::~FolderReads() {
    std::unique_lock lock(m_state->mutex);
    m_state->closing = true;
    m_state->queue.clear();
    m_state->stop.store(true);
    m_state->work.notify_all();
    // What the reads use (the volume table, the allocator) goes with the program; a read that is only
    // slow is waited for, one held by a dead folder is not.
    m_state->ended.wait_for(lock, kEndWait, [this] { return m_state->busy == 0; });
}

uint64_t FolderReads::Read(std::string folderBytes) {
    uint64_t ticket = 0;
    {
        std::lock_guard lock(m_state->mutex);
        ticket = ++m_state->lastTicket;
        m_state->queue.push_back({ticket, std::move(folderBytes)});
        if (m_state->idle > 0) {
            --m_state->idle;
        } else {
            // Every worker is busy, perhaps with a folder that does not answer: one more.
            ++m_state->started;
            std::thread([state = m_state] { state->Work(); }).detach();
        }
    }
    m_state->work.notify_one();
    return ticket;
}

int FolderReads::Busy() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->busy;
}

int FolderReads::Started() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->started;
}
