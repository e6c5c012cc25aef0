/*
 * Guards the start of the program: the single-instance marker is taken first, and the dialog is
 * built only by the start that got it. While the dialog runs, later starts reach it through the
 * activator and termination requests through the watcher.
 */
#include "app/CTrawlixDlgApp.h"

#include "app/CTrawlixDlgDlg.h"
#include "app/QvSingleInstance.h"
#include "app/QvTerminationWatcher.h"
#include "app/QvWindowActivator.h"
#include "platform/SignalPipe.h"

CTrawlixDlgApp::CTrawlixDlgApp(int& argc, char** argv) : m_app(argc, argv) {}

int CTrawlixDlgApp::InitInstance() {
    // From here a termination request waits in the pipe until the dialog can answer it.
    qv::platform::TerminationSignalPipe();
    QvSingleInstance instance(QvSingleInstance::CurrentMarkerPath());
    if (instance.Acquire() == QvInstanceRole::Second)
        return 0;

    CTrawlixDlgDlg dialog;
    QvWindowActivator activator(&dialog);
    instance.SetActivator(&activator);
    const QvTerminationWatcher watcher([&dialog] { dialog.RequestClose(); },
                                       [&dialog](bool bMayAsk) { dialog.SaveSettings(bMayAsk); });
    dialog.exec();
    // The instance outlives the activator and the dialog, so it must let go of them first.
    instance.SetActivator(nullptr);
    return 0;
}
