// The system's critical section and the scoped holder that enters it.
#pragma once

#include <mutex>

// Critical sections may be entered again by the thread that holds them.
using QvCriticalSection = std::recursive_mutex;

class CQvAutoCriticalLock {
public:
    explicit CQvAutoCriticalLock(QvCriticalSection* pSection) : m_pSection(pSection) {
        m_pSection->lock();
    }
    CQvAutoCriticalLock(const CQvAutoCriticalLock&) = delete;
    CQvAutoCriticalLock& operator=(const CQvAutoCriticalLock&) = delete;
    virtual ~CQvAutoCriticalLock() { m_pSection->unlock(); }

private:
    QvCriticalSection* m_pSection;
};
