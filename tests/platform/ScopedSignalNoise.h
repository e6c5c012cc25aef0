// For one scope, this thread ignores SIGPIPE and blocks SIGUSR1 and SIGTERM, as a tool that
// reports a closed output and a thread that waits for signals do: what a program started
// meanwhile must not inherit.
#pragma once

#include <pthread.h>
#include <signal.h>

namespace qvtest {

class ScopedSignalNoise {
public:
    ScopedSignalNoise() {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        m_bPipe = ::sigaction(SIGPIPE, &ignore, &m_oldPipe) == 0;
        sigset_t block;
        ::sigemptyset(&block);
        ::sigaddset(&block, SIGUSR1);
        ::sigaddset(&block, SIGTERM);
        m_bMask = ::pthread_sigmask(SIG_BLOCK, &block, &m_oldMask) == 0;
    }
    ScopedSignalNoise(const ScopedSignalNoise&) = delete;
    ScopedSignalNoise& operator=(const ScopedSignalNoise&) = delete;
    ~ScopedSignalNoise() {
        if (m_bMask)
            ::pthread_sigmask(SIG_SETMASK, &m_oldMask, nullptr);
        if (m_bPipe)
            ::sigaction(SIGPIPE, &m_oldPipe, nullptr);
    }
    bool IsSet() const { return m_bPipe && m_bMask; }

private:
    struct sigaction m_oldPipe {};
    sigset_t m_oldMask{};
    bool m_bPipe = false;
    bool m_bMask = false;
};

}  // namespace qvtest
