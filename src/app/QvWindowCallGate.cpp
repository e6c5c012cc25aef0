#include "app/QvWindowCallGate.h"

void QvWindowCallGate::Post(std::function<void()> call) {
    // Posted under the lock, so that once Close has returned no post is under way.
    std::lock_guard lock(m_mutex);
    if (m_bClosed)
        return;
    QMetaObject::invokeMethod(
        m_pWindow,
        [this, call = std::move(call)] {
            if (!IsClosed())
                call();
        },
        Qt::QueuedConnection);
}

void QvWindowCallGate::Close() {
    std::unique_lock lock(m_mutex);
    m_bClosed = true;
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_nWaiting == 0; });
}
