#include "platform/SignalPipe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#include <system_error>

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

TerminationListener::TerminationListener(std::function<void(int nSignal)> onSignal)
    : m_onSignal(std::move(onSignal)) {
    const int readFd = TerminationSignalPipe();
    if (readFd < 0 || ::pipe2(m_wakeFds, O_CLOEXEC) != 0)
        return;
    try {
        m_thread = std::thread([this, readFd] { Listen(readFd); });
    } catch (const std::system_error&) {
        // Not listening; the signals are caught all the same.
    }
}

TerminationListener::~TerminationListener() {
    if (m_thread.joinable()) {
        const unsigned char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFds[1], &byte, 1);
        m_thread.join();
    }
    for (const int fd : m_wakeFds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TerminationListener::Listen(int readFd) {
    pollfd fds[2] = {{readFd, POLLIN, 0}, {m_wakeFds[0], POLLIN, 0}};
    bool bTold = false;
    for (;;) {
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        // A request that came before the end is told before the thread goes, so that a
        // program ending right after it still says it was stopped.
        unsigned char byte = 0;
        if ((fds[0].revents & POLLIN) != 0 && ::read(readFd, &byte, 1) == 1 && !bTold) {
            bTold = true;
            m_onSignal(byte);
        }
        if ((fds[1].revents & (POLLIN | POLLHUP)) != 0)
            return;
    }
}

}  // namespace qv::platform
