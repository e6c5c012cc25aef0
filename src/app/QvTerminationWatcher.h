// Turns SIGTERM, SIGINT and the session manager's commit into calls on the UI thread, so the
// main dialog can run its close sequence instead of losing what it holds.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

class QvTerminationWatcher final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvTerminationWatcher)

public:
    // Installs the signal handlers (once per process). onTerminate runs in the event loop for
    // each signal; onCommit when the session is about to end (bMayAsk: the user may be asked).
    QvTerminationWatcher(std::function<void()> onTerminate,
                         std::function<void(bool bMayAsk)> onCommit, QObject* pParent = nullptr);
    ~QvTerminationWatcher() override;

    // False when the signal handlers could not be installed.
    bool IsWatchingSignals() const { return m_pNotifier != nullptr; }

private:
    void OnSignalPipe();

    std::function<void()> m_onTerminate;
    std::function<void(bool)> m_onCommit;
    QSocketNotifier* m_pNotifier = nullptr;
    int m_nReadFd = -1;
};
