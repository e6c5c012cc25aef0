/*
 * Checks AvailableProcessors against the affinity mask of the process. The count is taken once
 * here and again in forked children whose masks are cut to one and two processors, so the mask of
 * the test process stays as it was.
 */
#include "platform/ProcessorCount.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace {

// What the count is in a child that may run on the first nCpus processors of this process;
// -1 when that cannot be arranged.
int CountWithProcessors(int nCpus) {
    cpu_set_t mine;
    CPU_ZERO(&mine);
    if (::sched_getaffinity(0, sizeof mine, &mine) != 0 || CPU_COUNT(&mine) < nCpus)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        cpu_set_t fewer;
        CPU_ZERO(&fewer);
        // Takes the lowest processors that are allowed, which need not start at 0: from a mask of
        // 2, 3 and 5, a count of 2 gives 2 and 3.
        for (int cpu = 0, nTaken = 0; cpu < CPU_SETSIZE && nTaken < nCpus; ++cpu) {
            if (CPU_ISSET(cpu, &mine)) {
                CPU_SET(cpu, &fewer);
                ++nTaken;
            }
        }
        if (::sched_setaffinity(0, sizeof fewer, &fewer) != 0)
            ::_exit(255);
        ::_exit(qv::platform::AvailableProcessors());
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    // The count travels in the exit status, which holds 0 to 255, and 255 is reserved for a failed
    // setup. That suits the small counts asked for here.
    return WEXITSTATUS(status) == 255 ? -1 : WEXITSTATUS(status);
}

TEST(ProcessorCountTest, CountsTheProcessorsOfTheAffinityMaskNotOfTheMachine) {
    const int nHere = qv::platform::AvailableProcessors();
    EXPECT_GE(nHere, 1);
    EXPECT_LE(nHere, static_cast<int>(std::thread::hardware_concurrency()));
    EXPECT_EQ(CountWithProcessors(1), 1);
    if (nHere >= 2) {
        EXPECT_EQ(CountWithProcessors(2), 2);
    }
}

}  // namespace
