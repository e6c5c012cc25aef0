// A manual-reset event: once set it stays set, releasing every waiter, until reset.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class QvEvent {
public:
    explicit QvEvent(bool bInitiallySet = false) : m_bSet(bInitiallySet) {}
    QvEvent(const QvEvent&) = delete;
    QvEvent& operator=(const QvEvent&) = delete;

    // Notifies under the lock, so a waiter that wakes and destroys the event cannot race it.
    void Set() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet = true;
        m_cv.notify_all();
    }
    void Reset() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSet = false;
    }
    bool IsSet() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_bSet;
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cv.wait(lock, [this] { return m_bSet; });
    }
    // True when the event was set within the time.
    bool WaitFor(std::chrono::milliseconds timeout) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, timeout, [this] { return m_bSet; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bSet;
};
