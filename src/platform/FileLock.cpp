/*
 * Takes an exclusive flock by polling without blocking, so that waiting can end at a limit.
 */
#include "platform/FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace qv::platform {

namespace {

constexpr auto kRetryStep = std::chrono::milliseconds(10);

}  // namespace

FileLock::FileLock(const std::string& strPath, std::chrono::milliseconds limit) {
    m_fd = ::open(strPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (m_fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (::flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
            m_bHeld = true;
            return;
        }
        // With a limit of 25 ms and instant calls, tries fall at 0, 10 and 20 ms; another sleep
        // would pass the deadline. A zero limit still gets one try.
        if ((errno != EWOULDBLOCK && errno != EINTR) ||
            std::chrono::steady_clock::now() + kRetryStep > deadline)
            return;
        std::this_thread::sleep_for(kRetryStep);
    }
}

FileLock::~FileLock() {
    // Closing the descriptor releases the lock.
    if (m_fd >= 0)
        ::close(m_fd);
}

}  // namespace qv::platform
