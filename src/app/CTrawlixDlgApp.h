// The application object: one instance per user and home, then the main dialog until it closes.
#pragma once

#include <QApplication>

#include "controls/QvQtUiHost.h"

class CTrawlixDlgApp final {
public:
    CTrawlixDlgApp(int& argc, char** argv);
    CTrawlixDlgApp(const CTrawlixDlgApp&) = delete;
    CTrawlixDlgApp& operator=(const CTrawlixDlgApp&) = delete;

    // A second start brings the running instance forward and returns 0 at once; the first
    // runs the main dialog modally and returns 0 when it has closed.
    int InitInstance();

private:
    QApplication m_app;
    qv::ui::QvQtUiHost m_uiHost;
};
