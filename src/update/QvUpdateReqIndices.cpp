/*
 * Matches replies to the steps that sent them and counts the requests still open, all under one
 * mutex. BeginSubmit and EndSubmit bracket a submitting call, Route looks up the index stored
 * between them or waits for it, and ReplyDone closes the request. Chain numbers keep an older
 * click from storing its indices.
 */
#include "update/QvUpdateReqIndices.h"

int QvUpdateReqIndices::BeginChain() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the indices are reset. Submissions under way and outstanding replies of the older chain
    // still finish, so their counts must stay.
    for (Slot& slot : m_slots)
        slot.nReqIdx = -1;
    return ++m_nChain;
}

bool QvUpdateReqIndices::BeginSubmit(QvUpdateStep eStep, int nChain) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (nChain != m_nChain)
        return false;
    Slot& slot = SlotOf(eStep);
    slot.nReqIdx = -1;
    ++slot.nSubmitting;
    // Counted before the request is sent, and a follow-up step is counted before the current
    // reply's ReplyDone: the count goes 1, 2, 1 and never touches 0 between steps.
    ++m_nOutstanding;
    return true;
}

void QvUpdateReqIndices::EndSubmit(QvUpdateStep eStep, int nChain, int nReqIdx) {
    std::lock_guard<std::mutex> lock(m_mutex);
    Slot& slot = SlotOf(eStep);
    // Lowered for an outdated chain too; otherwise replies waiting in Route would never wake up
    // for good.
    --slot.nSubmitting;
    if (nChain == m_nChain)
        slot.nReqIdx = nReqIdx;
    if (nReqIdx < 0)
        --m_nOutstanding;
    m_cv.notify_all();
}

// The caller must hold m_mutex. The slot number doubles as the step's enum value, so slots and
// enum must keep the same order.
bool QvUpdateReqIndices::AnySubmitting(bool bFileGet) const {
    for (int i = 0; i < 3; ++i) {
        if (m_slots[i].nSubmitting > 0 && IsFileGet(static_cast<QvUpdateStep>(i)) == bFileGet)
            return true;
    }
    return false;
}

QvUpdateRoute QvUpdateReqIndices::Route(int nReqIdx, bool bFileGet, bool bFinal) {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        for (int i = 0; i < 3 && nReqIdx >= 0; ++i) {
            const auto eStep = static_cast<QvUpdateStep>(i);
            if (m_slots[i].nReqIdx == nReqIdx && IsFileGet(eStep) == bFileGet) {
                if (bFinal)
                    m_slots[i].nReqIdx = -1;
                return QvUpdateRoute{eStep, m_nChain};
            }
        }
        if (!AnySubmitting(bFileGet))
            return QvUpdateRoute{QvUpdateStep::None, m_nChain};
        // Waiting releases the mutex, which EndSubmit needs to store the index. After each wake-up
        // all slots are searched again.
        m_cv.wait(lock);
    }
}

void QvUpdateReqIndices::ReplyDone() {
    std::lock_guard<std::mutex> lock(m_mutex);
    --m_nOutstanding;
    // Notified under the lock, so a waiter cannot return and destroy this object while the
    // notification is still running.
    m_cv.notify_all();
}

bool QvUpdateReqIndices::WaitUntilIdle(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cv.wait_for(lock, limit, [this] { return m_nOutstanding <= 0; });
}

void QvUpdateReqIndices::WaitUntilIdle() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [this] { return m_nOutstanding <= 0; });
}
