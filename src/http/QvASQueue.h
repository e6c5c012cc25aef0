// One worker of the pool: a thread that runs the item it is handed, one at a time.
#pragma once

#include <functional>
#include <thread>

#include "foundation/CQvAutoCriticalLock.h"
#include "foundation/QvEvent.h"
#include "http/QvEventSet.h"

template <typename T>
class QvASQueue {
public:
    using WorkFunction = std::function<bool(T)>;

    // pLock guards the flags and the current item; the done event is entry nDoneIdx of
    // pDoneEvents. Both belong to the pool and outlive the worker.
    QvASQueue(WorkFunction fnWork, QvCriticalSection* pLock, QvEventSet* pDoneEvents, int nDoneIdx)
        : m_fnWork(std::move(fnWork)),
          m_pLock(pLock),
          m_pDoneEvents(pDoneEvents),
          m_nDoneIdx(nDoneIdx) {}
    QvASQueue(const QvASQueue&) = delete;
    QvASQueue& operator=(const QvASQueue&) = delete;
    virtual ~QvASQueue() { Stop(); }

    void Start() {
        m_thread = std::thread([this] { Run(); });
    }

    // The next three are called with the pool's lock held.
    bool IsIdle() const { return m_bRunning && !m_bBusy; }
    void Assign(T item) {
        m_bBusy = true;
        m_item = item;
        m_evWork.Set();
    }

    // Ends the thread once its current item, if any, has returned; a waiting item is dropped.
    void Stop() {
        {
            CQvAutoCriticalLock lock(m_pLock);
            m_bRunning = false;
            m_fnWork = nullptr;
        }
        m_evWork.Set();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    // An exception from the work function would end the thread and the process with it; the
    // item is over either way.
    static void RunItem(const WorkFunction& fnWork, T item) noexcept {
        try {
            if (fnWork)
                fnWork(item);
        } catch (...) {
        }
    }

    void Run() {
        for (;;) {
            m_evWork.Wait();
            WorkFunction fnWork;
            T item{};
            {
                CQvAutoCriticalLock lock(m_pLock);
                if (!m_bRunning)
                    break;
                fnWork = m_fnWork;
                item = m_item;
            }
            RunItem(fnWork, item);
            CQvAutoCriticalLock lock(m_pLock);
            m_bBusy = false;
            m_evWork.Reset();
            m_pDoneEvents->Set(m_nDoneIdx);
            // A stop that came during the item was signalled before the reset above.
            if (!m_bRunning)
                return;
        }
        CQvAutoCriticalLock lock(m_pLock);
        m_bBusy = false;
        m_pDoneEvents->Set(m_nDoneIdx);
    }

    std::thread m_thread;
    QvEvent m_evWork;
    bool m_bRunning = true;
    bool m_bBusy = false;
    WorkFunction m_fnWork;
    T m_item{};
    QvCriticalSection* m_pLock;
    QvEventSet* m_pDoneEvents;
    int m_nDoneIdx;
};
