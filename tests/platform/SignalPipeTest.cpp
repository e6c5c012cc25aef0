// Termination requests for a program without an event loop: told once, on the listener's
// thread, also when the program ends right after one came.
#include "platform/SignalPipe.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace {

TEST(SignalPipeTest, ARequestJustBeforeTheListenerEndsIsStillTold) {
    const std::thread::id caller = std::this_thread::get_id();
    for (int i = 0; i < 200; ++i) {
        SCOPED_TRACE(i);
        std::atomic<int> nTold{0};
        std::atomic<int> nSignal{0};
        std::atomic<bool> bOnCaller{false};
        {
            const qv::platform::TerminationListener listener([&](int n) {
                ++nTold;
                nSignal = n;
                bOnCaller = std::this_thread::get_id() == caller;
            });
            ASSERT_TRUE(listener.IsListening());
            // The handler has put the request on the pipe when raise returns; the listener's
            // thread may not have run at all yet.
            std::raise(i % 2 == 0 ? SIGTERM : SIGINT);
        }
        ASSERT_EQ(nTold.load(), 1);
        EXPECT_EQ(nSignal.load(), i % 2 == 0 ? SIGTERM : SIGINT);
        EXPECT_FALSE(bOnCaller.load());
    }
}

}  // namespace
