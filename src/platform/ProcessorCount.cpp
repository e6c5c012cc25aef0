/*
 * Asks the scheduler for this process's affinity mask, and falls back to the hardware thread count
 * when the mask cannot be read.
 */
#include "platform/ProcessorCount.h"

#include <sched.h>

#include <cerrno>
#include <memory>
#include <thread>

namespace qv::platform {

int AvailableProcessors() {
    // Masks larger than the default set exist on machines with more than 1024 processors.
    for (int nCpus = CPU_SETSIZE; nCpus <= 1 << 16; nCpus *= 2) {
        const std::size_t size = CPU_ALLOC_SIZE(nCpus);
        const auto release = [](cpu_set_t* set) { CPU_FREE(set); };
        const std::unique_ptr<cpu_set_t, decltype(release)> mask(CPU_ALLOC(nCpus), release);
        if (!mask)
            break;
        if (::sched_getaffinity(0, size, mask.get()) == 0) {
            const int count = CPU_COUNT_S(size, mask.get());
            return count > 0 ? count : 1;
        }
        // EINVAL means the mask did not fit, so only then is a doubled size tried: 1024, 2048 and
        // so on up to 65536.
        if (errno != EINVAL)
            break;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

}  // namespace qv::platform
