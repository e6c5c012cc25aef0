// Brings the main window back for a second start: restored, and its modal dialog (if one is
// open) or the window itself raised and activated.
#pragma once

#include <QPointer>
#include <QWidget>

#include "app/IQvInstanceActivator.h"

class QvWindowActivator final : public IQvInstanceActivator {
public:
    explicit QvWindowActivator(QWidget* pMainWindow) : m_pMainWindow(pMainWindow) {}

    void ActivateInstance() override;

private:
    QPointer<QWidget> m_pMainWindow;
};
