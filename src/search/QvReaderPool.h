// The threads of one search that list folders ahead of the walk, their queues and the
// read-ahead window that bounds how far they go.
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
#include "search/QvReadWindow.h"

namespace qv {

// Made per search and gone with it, so no thread outlives a search. Readers take the folder
// that comes first in the walk's order from the tops of all queues, queue the subfolders they
// find in their own and keep the first one for themselves. The read-ahead window (QvReadWindow)
// counts the memory of the listings readers made and the walk has not entered or passed by yet;
// a reader takes no folder the window has no room for. Nothing here waits for the walk except
// through the window, and the walk lists a folder no reader has taken itself, so it never waits
// for room.
//
// Nobody wakes a reader but the stop: a wake-up costs the waker more than listing a folder, and
// the walk, which makes the room, is what the readers must keep up with. A reader with nothing
// to do looks again after a while, sooner the more recently it had work.
class QvReaderPool {
public:
    // nWindowBytes: the read-ahead window.
    QvReaderPool(unsigned nQueues, std::size_t nWindowBytes);
    QvReaderPool(const QvReaderPool&) = delete;
    QvReaderPool& operator=(const QvReaderPool&) = delete;
    ~QvReaderPool() { Stop(); }

    // Starts up to nReaders threads (fewer when the system cannot make more) with listers of
    // context. Returns how many run.
    unsigned Start(const QvListContext& context, unsigned nReaders);
    // Readers end once the folder in hand is done; returns when all have.
    void Stop();
    bool IsStopping() const { return m_bStopping.load(std::memory_order_relaxed); }
    unsigned QueueCount() const { return static_cast<unsigned>(m_queues.size()); }

    // For the listers: queues nodes[from..] (the first on top) in nQueue; never throws (what
    // could not be queued stays Queued for the walk to take).
    void Push(unsigned nQueue, const std::vector<QvReadNode*>& nodes, std::size_t from) noexcept;
    bool HasRoomFor(std::uint64_t nKey) const { return m_window.HasRoomFor(nKey); }
    // A reader's listing of the node is in the window until the walk enters or passes it.
    void AddToWindow(QvReadNode& node);
    // The lister is done with the node; it must not touch it afterwards.
    void Published(QvReadNode& node);
    // For measurements: entries read by the readers that have ended.
    std::uint64_t EntriesListed() const { return m_nListed.load(std::memory_order_relaxed); }

    // For the walk: takes a node no reader has started (Taken, for the walk to list itself).
    bool TakeQueued(QvReadNode& node);
    void RemoveFromWindow(QvReadNode& node);

private:
    void ReaderMain(unsigned nIndex, const QvListContext& context);
    void ListUntilStopped(QvFolderLister& lister, unsigned nIndex);
    QvReadNode* Acquire();
    // The folder the walk reaches first of all those queued; readers that took from their own
    // part of the tree only would run ahead of the walk and fill the window with folders it
    // needs last.
    QvReadNode* PopFirst(std::uint64_t nKey);
    std::uint64_t FirstKey() const;
    // Returns after wait, or at once at the stop.
    void LookAgainAfter(std::chrono::microseconds wait);

    std::vector<std::unique_ptr<QvReadQueue>> m_queues;
    std::vector<std::thread> m_threads;
    QvReadWindow m_window;
    // Each written often by some and read by all: a cache line each.
    alignas(64) std::atomic<bool> m_bStopping{false};

    // Readers with nothing to do sleep until they look again or the stop comes.
    std::mutex m_stopLock;
    std::condition_variable m_stopped;

    alignas(64) std::atomic<std::uint64_t> m_nListed{0};
};

}  // namespace qv
