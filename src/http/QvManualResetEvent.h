// A manual-reset event: stays signalled until reset, wakes every waiter.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Lets threads block until another thread sets a flag, which then stays set for later waiters too
// until Reset clears it.
class QvManualResetEvent {
public:
    QvManualResetEvent() = default;
    QvManualResetEvent(const QvManualResetEvent&) = delete;
    QvManualResetEvent& operator=(const QvManualResetEvent&) = delete;
    virtual ~QvManualResetEvent() = default;

    void Set() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled = true;
        m_cv.notify_all();
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled = false;
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate is tested under the mutex that Set takes, so a Set made before the wait is
        // not missed and a spurious wake-up goes back to sleep.
        m_cv.wait(lock, [this] { return m_bSignalled; });
    }
    // True when the event was signalled within the limit.
    bool WaitFor(std::chrono::milliseconds limit) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, limit, [this] { return m_bSignalled; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSignalled = false;
};
