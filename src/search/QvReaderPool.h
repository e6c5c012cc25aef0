// The threads of one search that list folders ahead of the walk, their queues, the read-ahead
// window that bounds how far they go, and the waits between them and the walk.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "search/QvFolderLister.h"
#include "search/QvReadNode.h"
#include "search/QvReadQueue.h"

namespace qv {

// Made per search and gone with it, so no thread outlives a search: readers take a folder from
// their own queue or, when it is empty, from another's; each keeps the first subfolder it finds
// for itself. A folder counts in the window from the moment a reader takes it until the walk
// enters it or passes it by; readers wait while the window is full. Nothing here waits for the
// walk except through the window, so the walk can always take the folder it needs next itself.
class QvReaderPool {
public:
    QvReaderPool(unsigned nQueues, std::size_t nWindow);
    QvReaderPool(const QvReaderPool&) = delete;
    QvReaderPool& operator=(const QvReaderPool&) = delete;
    ~QvReaderPool() { Stop(); }

    // Starts up to nReaders threads (fewer when the system cannot make more); the lists they
    // make are published through context. Returns how many run.
    unsigned Start(const QvListContext& context, unsigned nReaders);
    // Readers end once the folder in hand is done; returns when all have.
    void Stop();
    bool IsStopping() const { return m_bStopping.load(std::memory_order_relaxed); }
    unsigned QueueCount() const { return static_cast<unsigned>(m_queues.size()); }

    // For the listers: queues nodes[from..] (the first on top) of which nQueue's owner is
    // done; never throws (what could not be queued is left for the walk to take).
    void Push(unsigned nQueue, const std::vector<QvReadNode*>& nodes, std::size_t from) noexcept;
    bool TryTakeSlot();
    // The lister is done with the node; it must not touch it afterwards.
    void Published(QvReadNode& node);

    // For the walk: takes a node no reader has started (Taken, for the walk to list itself).
    bool TakeQueued(QvReadNode& node);
    // The walk is about to need the folders of the node's queue: readers look there first,
    // which keeps them near the walk instead of far ahead in their own part of the tree.
    void WalkIsAt(const QvReadNode& node) {
        m_nHotQueue.store(node.nQueue % QueueCount(), std::memory_order_relaxed);
    }
    // Waits at most timeout for a node a reader is listing; false when it is not done yet.
    bool AwaitListed(QvReadNode& node, std::chrono::milliseconds timeout);
    void ReleaseSlot();

private:
    void ReaderMain(unsigned nIndex, const QvListContext& context);
    QvReadNode* Acquire(unsigned nIndex);
    QvReadNode* PopAny(unsigned nIndex);
    bool AnyQueued() const;
    void WaitForChange(std::uint64_t nSeen);
    // Wakes up to nWork sleeping readers.
    void Changed(std::size_t nWork);

    std::vector<std::unique_ptr<QvReadQueue>> m_queues;
    std::vector<std::thread> m_threads;
    const std::size_t m_nWindow;
    std::atomic<std::size_t> m_nInWindow{0};
    std::atomic<bool> m_bStopping{false};
    std::atomic<unsigned> m_nHotQueue{0};

    // Readers with nothing to do sleep until the epoch moves (work queued, room in the window,
    // the stop).
    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    std::atomic<std::uint64_t> m_nEpoch{0};
    std::atomic<int> m_nSleepers{0};

    std::mutex m_awaitLock;
    std::condition_variable m_listed;
    std::atomic<const QvReadNode*> m_pAwaited{nullptr};
};

}  // namespace qv
