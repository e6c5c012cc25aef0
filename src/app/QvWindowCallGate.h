// Calls from worker threads into a window, run on the window's thread, which the window can
// shut when it goes away.
#pragma once

#include <QObject>
#include <QTimer>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

// A worker that asks the window a question waits for the answer. A worker that is blocked
// on the window's thread cannot be released from a window that is being destroyed, so the
// gate does the waiting itself: Close sends every waiting worker away without an answer and
// turns later calls away.
class QvWindowCallGate final {
public:
    // pWindow outlives the gate's open life: Close is called before it goes.
    explicit QvWindowCallGate(QObject* pWindow) : m_pWindow(pWindow) {}
    Q_DISABLE_COPY_MOVE(QvWindowCallGate)

    // On a worker: runs call on the window's thread later; nothing once the gate is shut.
    void Post(std::function<void()> call);

    // On a worker: runs call on the window's thread and waits for its result; nothing when
    // the gate is shut first.
    template <typename R>
    std::optional<R> Call(std::function<R()> call);

    // On the window's thread, before workers call: while isHeld answers true, a question
    // (Call) waits in the gate and is asked once it answers false; posts go through at once.
    void HoldCallsWhile(std::function<bool()> isHeld) { m_isHeld = std::move(isHeld); }

    // On the window's thread: no call reaches the window any more. Returns once no worker
    // is waiting in the gate.
    void Close();

private:
    static constexpr int kHeldRetryMs = 50;

    // On the window's thread: runs run now, or later once the hold has ended.
    void RunWhenNotHeld(std::function<void()> run) {
        if (IsClosed())
            return;
        if (m_isHeld && m_isHeld()) {
            QTimer::singleShot(kHeldRetryMs, m_pWindow,
                               [this, run = std::move(run)]() mutable { RunWhenNotHeld(run); });
            return;
        }
        run();
    }

    bool IsClosed() {
        std::lock_guard lock(m_mutex);
        return m_bClosed;
    }

    QObject* m_pWindow;
    std::function<bool()> m_isHeld;  // read on the window's thread only
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_bClosed = false;
    int m_nWaiting = 0;
};

template <typename R>
std::optional<R> QvWindowCallGate::Call(std::function<R()> call) {
    // Shared, because a worker sent away by Close no longer waits for the call to finish.
    auto pResult = std::make_shared<std::optional<R>>();
    std::unique_lock lock(m_mutex);
    if (m_bClosed)
        return std::nullopt;
    ++m_nWaiting;
    QMetaObject::invokeMethod(
        m_pWindow,
        [this, pResult, call = std::move(call)] {
            RunWhenNotHeld([this, pResult, call] {
                R result = call();
                std::lock_guard resultLock(m_mutex);
                *pResult = std::move(result);
                m_cv.notify_all();
            });
        },
        Qt::QueuedConnection);
    m_cv.wait(lock, [this, &pResult] { return pResult->has_value() || m_bClosed; });
    --m_nWaiting;
    m_cv.notify_all();
    return *pResult;
}
