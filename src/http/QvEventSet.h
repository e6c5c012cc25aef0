// A fixed row of manual-reset events that one thread can wait on all at once.
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

class QvEventSet {
public:
    explicit QvEventSet(int nCount) : m_arrSignalled(static_cast<std::size_t>(nCount), false) {}
    QvEventSet(const QvEventSet&) = delete;
    QvEventSet& operator=(const QvEventSet&) = delete;
    virtual ~QvEventSet() = default;

    int GetCount() const { return static_cast<int>(m_arrSignalled.size()); }

    void Set(int nIdx) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrSignalled[static_cast<std::size_t>(nIdx)] = true;
        m_cv.notify_all();
    }
    void Reset(int nIdx) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_arrSignalled[static_cast<std::size_t>(nIdx)] = false;
    }
    // Makes every present and future wait fail.
    void Close() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bClosed = true;
        m_cv.notify_all();
    }
    // The lowest signalled index, or -1 once the set is closed.
    int WaitAny() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (m_bClosed)
                return -1;
            for (std::size_t i = 0; i < m_arrSignalled.size(); ++i) {
                if (m_arrSignalled[i])
                    return static_cast<int>(i);
            }
            m_cv.wait(lock);
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<bool> m_arrSignalled;
    bool m_bClosed = false;
};
