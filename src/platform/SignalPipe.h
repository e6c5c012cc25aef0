// Termination requests (SIGTERM, SIGINT, SIGHUP when the terminal goes) turned into bytes on a pipe
// that an event loop watches.
#pragma once

#include <functional>
#include <thread>

namespace qv::platform {

// Installs the handlers once per process and returns the pipe's reading end (non-blocking,
// close-on-exec), or -1 when the pipe or a handler could not be set up. The handlers only
// write the signal's number to the pipe, so whatever the program does in answer runs in its
// event loop, never inside the handler.
int TerminationSignalPipe();

// Reads every byte waiting on the reading end; true when at least one request arrived.
bool DrainTerminationSignals(int readFd);

// For a program without an event loop: from construction on, a termination request no longer
// ends the process; onSignal runs with the first request's signal number, once, on a thread
// of the listener's own. The handlers stay installed after the listener is gone.
class TerminationListener {
public:
    explicit TerminationListener(std::function<void(int nSignal)> onSignal);
    TerminationListener(const TerminationListener&) = delete;
    TerminationListener& operator=(const TerminationListener&) = delete;
    // Stops listening; returns once the thread (and any onSignal call) has ended. A request
    // that arrived before is told first.
    ~TerminationListener();

    // False when the pipe, the handlers or the thread could not be set up.
    bool IsListening() const { return m_thread.joinable(); }

private:
    void Listen(int readFd);

    std::function<void(int)> m_onSignal;
    int m_wakeFds[2] = {-1, -1};
    std::thread m_thread;
};

}  // namespace qv::platform
