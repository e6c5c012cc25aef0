#include "app/QvSearchStopFilter.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include "foundation/QvEvent.h"

QvSearchStopFilter::QvSearchStopFilter(QWidget* pMainWindow, QvEvent& stopSignal)
    : m_pMainWindow(pMainWindow), m_stopSignal(stopSignal) {
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->installEventFilter(this);
}

QvSearchStopFilter::~QvSearchStopFilter() {
    if (QCoreApplication* pApp = QCoreApplication::instance())
        pApp->removeEventFilter(this);
}

bool QvSearchStopFilter::eventFilter(QObject* pWatched, QEvent* pEvent) {
    switch (pEvent->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            if (static_cast<QKeyEvent*>(pEvent)->key() != Qt::Key_Escape)
                break;
            // Taken here, so Escape stops the walk and does not also close the dialog.
            if (pEvent->type() == QEvent::KeyPress)
                m_stopSignal.Set();
            pEvent->accept();
            return true;
        case QEvent::Close:
            // The window holds the close until the run has ended.
            if (pWatched == m_pMainWindow)
                m_stopSignal.Set();
            break;
        default:
            break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}
