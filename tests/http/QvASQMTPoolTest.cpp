/*
 * Checks how the worker pool hands out items: four workers, first in first out, each item run
 * once, and threads that end with the pool. Most tests push plain numbers whose work function
 * calls a recorder, which logs start and end and can hold an item at a gate. By waiting for starts
 * and opening chosen gates, a test decides which worker is free and so makes the scheduling
 * predictable. The recorder is declared before the pool, so the pool is destroyed first and no
 * worker touches a dead recorder.
 */
#include "http/QvASQMTPool.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "support/ThreadCount.h"

namespace {

using namespace std::chrono_literals;
// Bounds each wait, so a pool that loses an item fails the test instead of hanging it.
constexpr auto kLimit = 10s;

// Items are numbers; each may be held at its gate until the test opens it.
class Recorder {
public:
    // Items numbered below nGated stop at their gate and the rest run straight through: with 4,
    // items 0 to 3 are held and item 4 is not.
    explicit Recorder(int nGated) : m_nGated(nGated) {}

    bool Run(int nItem) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_log.push_back({nItem, true});
        m_threads[nItem] = std::this_thread::get_id();
        m_cv.notify_all();
        if (nItem < m_nGated) {
            // Waiting releases the mutex, so other items can log meanwhile. An opened gate is
            // remembered, so opening it before the item arrives works too.
            m_cv.wait_for(lock, kLimit, [&] { return m_open.count(nItem) > 0; });
        }
        m_log.push_back({nItem, false});
        m_cv.notify_all();
        return true;
    }
    void Open(int nItem) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open.insert({nItem, true});
        m_cv.notify_all();
    }
    bool WaitStarted(int nItem) {
        return WaitFor([&] { return m_threads.count(nItem) > 0; });
    }
    bool WaitFinished(int nItem) {
        return WaitFor([&] { return IndexOf(nItem, false) >= 0; });
    }
    // Answers at once without waiting, which is what a check that something has not happened yet
    // needs.
    bool Started(int nItem) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads.count(nItem) > 0;
    }
    // Throws when the item has not started, so callers wait for its start first.
    std::thread::id ThreadOf(int nItem) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads.at(nItem);
    }
    // Position of an item's start or end in the log, -1 when absent.
    int Position(int nItem, bool bStart) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return IndexOf(nItem, bStart);
    }
    std::vector<int> StartOrder() {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<int> order;
        for (const auto& entry : m_log) {
            if (entry.bStart)
                order.push_back(entry.nItem);
        }
        return order;
    }

private:
    struct Entry {
        int nItem;
        bool bStart;
    };
    // The predicate runs with the mutex already held. It must therefore use IndexOf or the members
    // directly, since Position would lock the same mutex again.
    template <typename Pred>
    bool WaitFor(Pred pred) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, kLimit, pred);
    }
    // Callers hold the mutex.
    int IndexOf(int nItem, bool bStart) const {
        for (std::size_t i = 0; i < m_log.size(); ++i) {
            if (m_log[i].nItem == nItem && m_log[i].bStart == bStart)
                return static_cast<int>(i);
        }
        return -1;
    }

    const int m_nGated;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    std::vector<Entry> m_log;
    std::map<int, std::thread::id> m_threads;
    // Serves as a set: only the presence of a key counts.
    std::map<int, bool> m_open;
};

TEST(QvASQMTPoolTest, FifthItemWaitsForTheFirstWorkerToFinish) {
    Recorder recorder(5);
    QvASQMTPool<int> pool([&](int n) { return recorder.Run(n); });
    EXPECT_EQ(pool.GetWorkerCount(), 4);
    for (int i = 0; i < 4; ++i)
        pool.Push(i);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(recorder.WaitStarted(i));
    std::vector<std::thread::id> threads;
    for (int i = 0; i < 4; ++i)
        threads.push_back(recorder.ThreadOf(i));
    // All four items are still held in their workers, so no thread can have run two of them.
    for (int i = 0; i < 4; ++i) {
        for (int j = i + 1; j < 4; ++j)
            EXPECT_NE(threads[i], threads[j]);
    }

    pool.Push(4);
    // Every worker is held at its gate, so the fifth item cannot have started.
    EXPECT_FALSE(recorder.Started(4));

    recorder.Open(2);
    ASSERT_TRUE(recorder.WaitStarted(4));
    // Only the worker of item 2 was released, so item 4 has to run on that thread, after item 2
    // has logged its end.
    EXPECT_EQ(recorder.ThreadOf(4), threads[2]);
    EXPECT_GT(recorder.Position(4, true), recorder.Position(2, false));

    // Item 4 is gated as well, because this recorder holds all numbers below 5.
    for (int i : {0, 1, 3, 4})
        recorder.Open(i);
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(recorder.WaitFinished(i));
}

TEST(QvASQMTPoolTest, PendingItemsLeaveTheQueueInTheOrderTheyEntered) {
    Recorder recorder(4);
    QvASQMTPool<int> pool([&](int n) { return recorder.Run(n); });
    for (int i = 0; i < 4; ++i)
        pool.Push(i);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(recorder.WaitStarted(i));
    // With all four workers held, these eight items can only queue up.
    for (int i = 4; i < 12; ++i)
        pool.Push(i);

    // One free worker takes the waiting items one after another.
    recorder.Open(1);
    ASSERT_TRUE(recorder.WaitFinished(11));
    // The first four starts may come in any order among themselves, so only the part from the
    // fifth on is compared.
    const std::vector<int> order = recorder.StartOrder();
    ASSERT_EQ(order.size(), 12u);
    EXPECT_EQ(std::vector<int>(order.begin() + 4, order.end()),
              (std::vector<int>{4, 5, 6, 7, 8, 9, 10, 11}));
    for (int i = 4; i < 12; ++i)
        EXPECT_EQ(recorder.ThreadOf(i), recorder.ThreadOf(1));
    // Lets the held workers go, so that destroying the pool does not have to sit out the gate's
    // time limit.
    for (int i : {0, 2, 3})
        recorder.Open(i);
}

TEST(QvASQMTPoolTest, AnIdleWorkerTakesAnItemAtOnce) {
    Recorder recorder(4);
    QvASQMTPool<int> pool([&](int n) { return recorder.Run(n); });
    for (int i = 0; i < 4; ++i)
        pool.Push(i);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(recorder.WaitStarted(i));
    recorder.Open(3);
    ASSERT_TRUE(recorder.WaitFinished(3));
    // The other three workers are still held, so the one that ran item 3 is the only one able to
    // take this item.
    pool.Push(100);
    ASSERT_TRUE(recorder.WaitFinished(100));
    EXPECT_EQ(recorder.ThreadOf(100), recorder.ThreadOf(3));
    for (int i : {0, 1, 2})
        recorder.Open(i);
}

TEST(QvASQMTPoolTest, ManyItemsFromManyThreadsEachRunOnce) {
    constexpr int kThreads = 8;
    constexpr int kPerThread = 500;
    std::vector<std::atomic<int>> runs(kThreads * kPerThread);
    std::atomic<int> nDone{0};
    std::mutex mutex;
    std::condition_variable cv;
    {
        // The pool lives in an inner scope, so its workers are gone before the run counts are
        // read, and the mutex and condition variable outlive it.
        QvASQMTPool<int> pool([&](int n) {
            runs[static_cast<std::size_t>(n)].fetch_add(1);
            if (nDone.fetch_add(1) + 1 == kThreads * kPerThread) {
                // Taking the mutex keeps the notification from falling between the waiter's check
                // of the count and its going to sleep.
                std::lock_guard<std::mutex> lock(mutex);
                cv.notify_all();
            }
            return true;
        });
        std::vector<std::thread> submitters;
        for (int t = 0; t < kThreads; ++t) {
            submitters.emplace_back([&pool, t] {
                // Gives each submitter its own range, thread 1 taking 500 to 999, so the 4000
                // numbers are distinct and index the counters directly.
                for (int i = 0; i < kPerThread; ++i)
                    pool.Push(t * kPerThread + i);
            });
        }
        for (auto& thread : submitters)
            thread.join();
        std::unique_lock<std::mutex> lock(mutex);
        ASSERT_TRUE(
            cv.wait_for(lock, kLimit, [&] { return nDone.load() == kThreads * kPerThread; }));
    }
    for (const auto& count : runs)
        EXPECT_EQ(count.load(), 1);
}

TEST(QvASQMTPoolTest, DestructionWaitsForTheRunningItemAndEndsIdleWorkers) {
    Recorder recorder(1);
    auto pool = std::make_unique<QvASQMTPool<int>>([&](int n) { return recorder.Run(n); });
    pool->Push(0);
    ASSERT_TRUE(recorder.WaitStarted(0));
    // Destruction may begin before or after the gate opens. Either way, once the join returns, the
    // item's end must be in the log.
    std::thread destroyer([&] { pool.reset(); });
    recorder.Open(0);
    destroyer.join();
    EXPECT_GE(recorder.Position(0, false), 0);
    EXPECT_EQ(pool, nullptr);
}

TEST(QvASQMTPoolTest, AWorkFunctionThatThrowsLeavesItsWorkerRunning) {
    Recorder recorder(0);
    QvASQMTPool<int> pool([&](int n) {
        // Four items fail, as many as there are workers, so the pool could be left with none if a
        // fault ended its worker. The other eight must still finish.
        if (n < 4)
            throw std::runtime_error("item fault");
        return recorder.Run(n);
    });
    for (int i = 0; i < 12; ++i)
        pool.Push(i);
    for (int i = 4; i < 12; ++i)
        EXPECT_TRUE(recorder.WaitFinished(i));
}

TEST(QvASQMTPoolTest, AnIdlePoolEndsAllItsThreads) {
    const std::size_t nBefore = qvtest::CountThreads();
    // Repeating makes a leak add up: with four workers a pool, twenty rounds could leave 80 extra
    // threads.
    for (int i = 0; i < 20; ++i) {
        QvASQMTPool<int> pool([](int) { return true; });
        EXPECT_GT(qvtest::CountThreads(), nBefore);
    }
    EXPECT_TRUE(qvtest::ThreadsSettleAt(nBefore));
}

}  // namespace
