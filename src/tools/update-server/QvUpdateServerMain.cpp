/*
 * Runs the update server as a process, from its arguments to its exit status. The options are
 * parsed and the root folder is made canonical, then the stop signals are blocked, both ports are
 * bound, and the servers start on threads of their own. The main thread prints the ports and
 * sleeps until a signal asks it to stop the servers.
 */
#include "tools/update-server/QvUpdateServerMain.h"

#include <csignal>

#include "tools/common/QvToolFiles.h"
#include "tools/update-server/QvServedFile.h"
#include "tools/update-server/QvUpdateServer.h"

namespace qv::tools {
namespace {

constexpr int kExitStopped = 0;
constexpr int kExitBind = 1;
constexpr int kExitUsage = 2;

// Blocked before any thread starts, so that only the waiting main thread takes them.
sigset_t StopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

}  // namespace

int RunUpdateServer(const std::vector<std::string>& args, int outFd, int errFd) {
    QvUpdateServerOptions options;
    std::string error;
    if (!ParseUpdateServerArguments(args, options, error)) {
        WriteText(errFd, "qvtrawlix-update-server: " + error + "\n" + UpdateServerUsageText());
        return kExitUsage;
    }
    if (options.bHelp)
        return WriteText(outFd, UpdateServerUsageText()) ? kExitStopped : kExitBind;
    // QvUpdateServer expects strRoot in canonical form and keeps its own copy of the options, so
    // the folder is replaced before the server is constructed.
    if (!CanonicalFolder(options.strRoot, options.strRoot)) {
        WriteText(errFd,
                  "qvtrawlix-update-server: --root " + options.strRoot + " is not a folder\n");
        return kExitUsage;
    }
    const sigset_t stopSignals = StopSignals();
    // Threads inherit this mask, so it has to be set before Start creates them. A signal that
    // arrives before sigwait stays pending and ends that wait at once instead of killing the
    // process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    QvUpdateServer server(options);
    if (!server.Bind(error)) {
        WriteText(errFd, "qvtrawlix-update-server: " + error + "\n");
        return kExitBind;
    }
    if (!server.Start()) {
        WriteText(errFd, "qvtrawlix-update-server: the servers could not be started\n");
        server.Stop();
        return kExitBind;
    }
    // Written only after Start has returned, so whoever reads this line can connect at once. The
    // ports come from the server, not the options, because an option of 0 leaves the choice to the
    // system.
    if (!WriteText(outFd, "app " + std::to_string(server.AppPort()) + " file " +
                              std::to_string(server.FilePort()) + "\n")) {
        WriteText(errFd, "qvtrawlix-update-server: standard output could not be written\n");
        return kExitBind;
    }
    int nSignal = 0;
    sigwait(&stopSignals, &nSignal);
    server.Stop();
    return kExitStopped;
}

}  // namespace qv::tools
