#include "app/QvWindowCallGate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <QThread>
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
    calling.wait();
    gate.Close();
    worker.join();
    EXPECT_EQ(nResult, std::nullopt);

    gate.Post([&] { bRan = true; });
    EXPECT_EQ(gate.Call<int>([&] { return 3; }), std::nullopt) << "no wait once closed";
    QCoreApplication::processEvents();
    EXPECT_FALSE(bRan);
}

}  // namespace
