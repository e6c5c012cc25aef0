// A pool of four worker threads fed from a first-in, first-out queue by a dispatcher thread.
#pragma once

#include <deque>
#include <memory>
#include <thread>
#include <vector>

#include "foundation/CQvAutoCriticalLock.h"
#include "http/QvASQueue.h"
#include "http/QvEventSet.h"

template <typename T>
class QvASQMTPool {
public:
    using WorkFunction = typename QvASQueue<T>::WorkFunction;
    static constexpr int kWorkerCount = 4;

    // Starts the four workers and the dispatcher; each worker calls fnWork with its item.
    explicit QvASQMTPool(WorkFunction fnWork) {
        m_bRunning = true;
        m_arrWorkers.reserve(kWorkerCount);
        for (int i = 0; i < kWorkerCount; ++i) {
            m_arrWorkers.push_back(
                std::make_unique<QvASQueue<T>>(fnWork, &m_csLock, &m_doneEvents, i));
            m_arrWorkers.back()->Start();
        }
        m_nWorkerCount = kWorkerCount;
        m_dispatcher = std::thread([this] { Dispatch(); });
    }
    QvASQMTPool(const QvASQMTPool&) = delete;
    QvASQMTPool& operator=(const QvASQMTPool&) = delete;

    // Waits for the items that are running; items still pending are never run.
    virtual ~QvASQMTPool() {
        {
            CQvAutoCriticalLock lock(&m_csLock);
            m_bRunning = false;
        }
        for (auto& worker : m_arrWorkers)
            worker->Stop();
        m_doneEvents.Close();
        if (m_dispatcher.joinable())
            m_dispatcher.join();
    }

    // Hands the item to the first idle worker, or queues it behind the items already waiting.
    void Push(T item) {
        CQvAutoCriticalLock lock(&m_csLock);
        m_queuePending.push_back(item);
        for (auto& worker : m_arrWorkers) {
            if (m_queuePending.empty())
                break;
            if (worker->IsIdle())
                HandOut(*worker);
        }
    }

    int GetWorkerCount() const { return m_nWorkerCount; }

private:
    void HandOut(QvASQueue<T>& worker) {
        worker.Assign(m_queuePending.front());
        m_queuePending.pop_front();
    }

    void Dispatch() {
        for (;;) {
            const int nIdx = m_doneEvents.WaitAny();
            if (nIdx < 0)
                return;
            CQvAutoCriticalLock lock(&m_csLock);
            // Reset under the lock: the worker may signal again as soon as it is handed an item.
            m_doneEvents.Reset(nIdx);
            if (!m_bRunning)
                return;
            QvASQueue<T>& worker = *m_arrWorkers[static_cast<std::size_t>(nIdx)];
            if (!m_queuePending.empty() && worker.IsIdle())
                HandOut(worker);
        }
    }

    bool m_bRunning = false;
    QvEventSet m_doneEvents{kWorkerCount};
    int m_nWorkerCount = 0;
    std::deque<T> m_queuePending;
    QvCriticalSection m_csLock;
    std::vector<std::unique_ptr<QvASQueue<T>>> m_arrWorkers;
    std::thread m_dispatcher;
};
