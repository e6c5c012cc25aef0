/*
 * Forwards termination signals and the end of the session to two callbacks. Signals arrive through
 * a descriptor that a notifier watches in the event loop, and the slot drains it before calling
 * out. The session's end comes from the application object's commit request, where Qt is built
 * with session management.
 */
#include "app/QvTerminationWatcher.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include "platform/SignalPipe.h"

QvTerminationWatcher::QvTerminationWatcher(std::function<void()> onTerminate,
                                           std::function<void(bool bMayAsk)> onCommit,
                                           QObject* pParent)
    : QObject(pParent), m_onTerminate(std::move(onTerminate)), m_onCommit(std::move(onCommit)) {
    m_nReadFd = qv::platform::TerminationSignalPipe();
    // A negative descriptor leaves m_pNotifier null, which IsWatchingSignals reports as false.
    if (m_nReadFd >= 0) {
        m_pNotifier = new QSocketNotifier(m_nReadFd, QSocketNotifier::Read, this);
        connect(m_pNotifier, &QSocketNotifier::activated, this,
                &QvTerminationWatcher::OnSignalPipe);
    }
#if QT_CONFIG(sessionmanager)
    // commitDataRequest belongs to QGuiApplication, so under a plain QCoreApplication the cast
    // gives null and only signals are watched.
    if (auto* pApp = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(pApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
            const bool bMayAsk = manager.allowsInteraction();
            if (m_onCommit)
                m_onCommit(bMayAsk);
            // A granted allowsInteraction holds the session manager's interaction turn; it is
            // given back only after the callback has finished asking.
            if (bMayAsk)
                manager.release();
        });
    }
#endif
}

QvTerminationWatcher::~QvTerminationWatcher() = default;

void QvTerminationWatcher::OnSignalPipe() {
    // Drained first, even without a callback, because the notifier keeps firing while the
    // descriptor has something to read.
    if (qv::platform::DrainTerminationSignals(m_nReadFd) && m_onTerminate)
        m_onTerminate();
}
