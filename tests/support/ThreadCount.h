// The threads of this process as the kernel lists them, for tests that check none are left.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <thread>

namespace qvtest {

inline std::size_t CountThreads() {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        ++n;
    return n;
}

// A joined thread may stay listed for a moment after the join returns: true once the count is
// down to nThreads, false if it is still above after the limit.
inline bool ThreadsSettleAt(std::size_t nThreads,
                            std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (CountThreads() > nThreads) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return CountThreads() == nThreads;
}

}  // namespace qvtest
