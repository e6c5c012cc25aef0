#include "platform/SignalPipe.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace qv::platform {
namespace {

// The writing end, for the handler: the one thing a signal handler may touch.
volatile sig_atomic_t g_nWriteFd = -1;

void OnTerminationSignal(int nSignal) {
    const int nSavedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(nSignal);
    // A full pipe already holds a request; losing this byte loses nothing.
    [[maybe_unused]] const ssize_t n = ::write(g_nWriteFd, &byte, 1);
    errno = nSavedErrno;
}

int MakePipe() {
    int fds[2];
    if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
        return -1;
    g_nWriteFd = fds[1];
    struct sigaction action {};
    action.sa_handler = &OnTerminationSignal;
    ::sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int nSignal : {SIGTERM, SIGINT, SIGHUP}) {
        if (::sigaction(nSignal, &action, nullptr) != 0)
            return -1;
    }
    return fds[0];
}

}  // namespace

int TerminationSignalPipe() {
    static const int s_nReadFd = MakePipe();
    return s_nReadFd;
}

bool DrainTerminationSignals(int readFd) {
    bool bAny = false;
    unsigned char buffer[64];
    for (;;) {
        const ssize_t n = ::read(readFd, buffer, sizeof buffer);
        if (n > 0) {
            bAny = true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        return bAny;
    }
}

}  // namespace qv::platform
