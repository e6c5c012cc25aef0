// Mounts for tests, made in a mount namespace of the test process's own and gone with it.
#pragma once

#include <sched.h>
#include <sys/mount.h>

#include <string>

namespace qvtest {

// False where the process may not make mounts (it needs CAP_SYS_ADMIN).
inline bool MakePrivateMounts() {
    return ::unshare(CLONE_NEWNS) == 0 &&
           ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// A mount taken away again before the tree it sits in goes.
class ScopedMount {
public:
    ScopedMount(const char* source, const std::string& target, const char* type,
                unsigned long flags)
        : m_target(target) {
        bMounted = ::mount(source, target.c_str(), type, flags, nullptr) == 0;
    }
    ScopedMount(const ScopedMount&) = delete;
    ScopedMount& operator=(const ScopedMount&) = delete;
    ~ScopedMount() {
        if (bMounted)
            ::umount2(m_target.c_str(), MNT_DETACH);
    }
    bool bMounted = false;

private:
    std::string m_target;
};

}  // namespace qvtest
