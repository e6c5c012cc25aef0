// While a walk runs, Escape anywhere in the application and the main window's close box set
// the walk's stop signal.
#pragma once

#include <QObject>

class QvEvent;
class QWidget;

class QvSearchStopFilter final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvSearchStopFilter)

public:
    // Watches the whole application for as long as the object lives.
    QvSearchStopFilter(QWidget* pMainWindow, QvEvent& stopSignal);
    ~QvSearchStopFilter() override;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    QWidget* m_pMainWindow = nullptr;
    QvEvent& m_stopSignal;
};
