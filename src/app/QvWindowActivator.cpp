/*
 * Restores, shows and raises a window on request, and does nothing once that window has been
 * destroyed, because the QPointer is then null.
 */
#include "app/QvWindowActivator.h"

#include <QApplication>

void QvWindowActivator::ActivateInstance() {
    if (m_pMainWindow == nullptr)
        return;
    // Only the minimized bit is cleared, so a window that was maximized before comes back
    // maximized.
    if (m_pMainWindow->isMinimized())
        m_pMainWindow->setWindowState(m_pMainWindow->windowState() & ~Qt::WindowMinimized);
    // An open modal dialog blocks input to the main window, so activating the window itself would
    // leave the user stuck behind it.
    QWidget* pTarget = QApplication::activeModalWidget();
    if (pTarget == nullptr)
        pTarget = m_pMainWindow;
    pTarget->show();
    pTarget->raise();
    pTarget->activateWindow();
}
