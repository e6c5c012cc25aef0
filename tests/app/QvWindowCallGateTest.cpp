/*
 * Exercises a gate through which a worker thread runs functions on the thread of a window object.
 * Call waits for the result and returns an empty optional once the gate is closed, Post does not
 * wait, and HoldCallsWhile puts off calls but not posts. The test's thread stands for the window's
 * thread, so the functions run while it dispatches events.
 */
#include "app/QvWindowCallGate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
#include <atomic>
#include <latch>
#include <optional>
#include <thread>

namespace {

constexpr int kWaitMs = 5000;

TEST(QvWindowCallGateTest, AWorkersCallRunsOnTheWindowsThreadAndItWaitsForTheResult) {
    QObject window;
    QvWindowCallGate gate(&window);
    QThread* pRanOn = nullptr;
    std::optional<int> nResult;
    bool bPostRan = false;
    std::thread worker([&] {
        nResult = gate.Call<int>([&] {
            pRanOn = QThread::currentThread();
            return 42;
        });
        // Posted after Call has returned, so bPostRan also tells the test that the answer has
        // arrived.
        gate.Post([&] { bPostRan = true; });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return bPostRan; }, kWaitMs));
    // Releases the worker should the window's thread not have answered.
    gate.Close();
    worker.join();
    EXPECT_EQ(nResult, 42);
    EXPECT_EQ(pRanOn, window.thread());
}

TEST(QvWindowCallGateTest, CloseSendsAWaitingWorkerAwayAndNothingRunsAfterIt) {
    QObject window;
    QvWindowCallGate gate(&window);
    std::latch calling(1);
    bool bRan = false;
    std::optional<int> nResult = 1;
    // The window's thread does not answer before the close, as when the dialog is going.
    std::thread worker([&] {
        calling.count_down();
        nResult = gate.Call<int>([&] {
            bRan = true;
            return 2;
        });
    });
    // The latch shows that the worker is about to call, not that it already waits; the close may
    // come before or during the call, and the result is empty either way.
    calling.wait();
    gate.Close();
    worker.join();
    EXPECT_EQ(nResult, std::nullopt);

    gate.Post([&] { bRan = true; });
    EXPECT_EQ(gate.Call<int>([&] { return 3; }), std::nullopt) << "no wait once closed";
    // Gives a function still queued the chance to run; without this bRan would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_FALSE(bRan);
}

TEST(QvWindowCallGateTest, AQuestionWaitsWhileTheWindowIsHeldAndPostsDoNot) {
    QObject window;
    QvWindowCallGate gate(&window);
    bool bHeld = true;
    int nHeldChecks = 0;
    gate.HoldCallsWhile([&] {
        ++nHeldChecks;
        return bHeld;
    });
    std::atomic<bool> bAsked{false};
    bool bPostRan = false;
    std::optional<int> nResult;
    std::thread worker([&] {
        gate.Post([&] { bPostRan = true; });
        nResult = gate.Call<int>([&] {
            bAsked = true;
            return 7;
        });
    });
    // The window keeps dispatching (as a walk's pump does), but the question is not asked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return bPostRan && nHeldChecks >= 3; }, kWaitMs));
    EXPECT_FALSE(bAsked);
    bHeld = false;
    EXPECT_TRUE(QTest::qWaitFor([&] { return bAsked.load(); }, kWaitMs));
    gate.Close();
    worker.join();
    EXPECT_EQ(nResult, 7);
}

}  // namespace
