// Lowers the process's limit of open descriptors for one test and restores it afterwards.
#pragma once

#include <sys/resource.h>

namespace qvtest {

class ScopedFileLimit {
public:
    explicit ScopedFileLimit(rlim_t nLimit) {
        m_bSaved = ::getrlimit(RLIMIT_NOFILE, &m_saved) == 0;
        rlimit lowered = m_saved;
        lowered.rlim_cur = nLimit;
        m_bLowered = m_bSaved && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ScopedFileLimit(const ScopedFileLimit&) = delete;
    ScopedFileLimit& operator=(const ScopedFileLimit&) = delete;
    ~ScopedFileLimit() {
        if (m_bLowered)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }

    bool IsLowered() const { return m_bLowered; }

private:
    rlimit m_saved{};
    bool m_bSaved = false;
    bool m_bLowered = false;
};

}  // namespace qvtest
