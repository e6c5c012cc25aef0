#include "search/QvReaderPool.h"

#include <algorithm>
#include <cerrno>

namespace qv {
namespace {

// A reader with nothing to do looks again after this long, twice as long each time up to the
// last: waking it would cost whoever made the work or the room more than it gains.
constexpr std::chrono::microseconds kFirstLook{50};
constexpr std::chrono::microseconds kLastLook{800};

bool IsCancelled(QvReadNode& node) {
    if (node.bCancelled.load(std::memory_order_relaxed))
        return true;
    // A folder the walk passed by cancels what was queued below it, one level at a time.
    if (node.pParent != nullptr && node.pParent->bCancelled.load(std::memory_order_relaxed)) {
        node.bCancelled.store(true, std::memory_order_relaxed);
        return true;
    }
    return false;
}

}  // namespace

QvReaderPool::QvReaderPool(unsigned nQueues, std::size_t nWindowBytes) : m_window(nWindowBytes) {
    for (unsigned i = 0; i < std::max(nQueues, 1u); ++i)
        m_queues.push_back(std::make_unique<QvReadQueue>());
}

unsigned QvReaderPool::Start(const QvListContext& context, unsigned nReaders) {
    const unsigned nWanted = std::min(nReaders, QueueCount());
    while (m_threads.size() < nWanted) {
        try {
            const unsigned nIndex = static_cast<unsigned>(m_threads.size());
            m_threads.emplace_back([this, nIndex, &context] { ReaderMain(nIndex, context); });
        } catch (...) {
            break;  // the walk lists what the readers that run do not
        }
    }
    return static_cast<unsigned>(m_threads.size());
}

void QvReaderPool::Stop() {
    {
        const std::lock_guard<std::mutex> guard(m_stopLock);
        m_bStopping.store(true, std::memory_order_relaxed);
    }
    m_stopped.notify_all();
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    for (const auto& pQueue : m_queues)
        pQueue->Clear();
}

void QvReaderPool::ReaderMain(unsigned nIndex, const QvListContext& context) {
    std::unique_ptr<QvFolderLister> pLister;
    try {
        pLister = std::make_unique<QvFolderLister>(context, nIndex);
    } catch (...) {
        return;
    }
    ListUntilStopped(*pLister, nIndex);
    m_nListed.fetch_add(pLister->EntriesListed(), std::memory_order_relaxed);
}

void QvReaderPool::ListUntilStopped(QvFolderLister& lister, unsigned nIndex) {
    QvNextFolder next;
    for (;;) {
        if (next.pNode == nullptr && (next.pNode = Acquire()) == nullptr)
            return;
        QvReadNode& node = *next.pNode;
        if (IsStopping()) {
            // The folder kept for itself is not begun either.
            lister.Skip(node);
            return;
        }
        if (IsCancelled(node)) {
            lister.Skip(node);
            next = {};
            continue;
        }
        try {
            next = lister.List(std::move(next), nIndex, true);
        } catch (...) {
            // Out of memory: the folder is reported as unreadable and the walk goes on.
            lister.Abandon(node, ENOMEM);
            next = {};
        }
    }
}

QvReadNode* QvReaderPool::Acquire() {
    std::chrono::microseconds wait = kFirstLook;
    for (;;) {
        if (IsStopping())
            return nullptr;
        const std::uint64_t nFirst = FirstKey();
        if (nFirst != QvReadQueue::kNoKey && HasRoomFor(nFirst)) {
            if (QvReadNode* pNode = PopFirst(nFirst))
                return pNode;
            continue;
        }
        LookAgainAfter(wait);
        wait = std::min(2 * wait, kLastLook);
    }
}

QvReadNode* QvReaderPool::PopFirst(std::uint64_t nSeenKey) {
    // A top taken meanwhile only sends the search round again, as long as what comes first
    // then still has room.
    for (;;) {
        QvReadQueue* pFirst = nullptr;
        std::uint64_t nFirst = QvReadQueue::kNoKey;
        for (const auto& pQueue : m_queues) {
            const std::uint64_t nKey = pQueue->TopKey();
            if (nKey != QvReadQueue::kNoKey && (pFirst == nullptr || nKey < nFirst)) {
                nFirst = nKey;
                pFirst = pQueue.get();
            }
        }
        if (pFirst == nullptr || (nFirst > nSeenKey && !HasRoomFor(nFirst)))
            return nullptr;
        if (QvReadNode* pNode = pFirst->Pop())
            return pNode;
    }
}

std::uint64_t QvReaderPool::FirstKey() const {
    std::uint64_t nFirst = QvReadQueue::kNoKey;
    for (const auto& pQueue : m_queues)
        nFirst = std::min(nFirst, pQueue->TopKey());
    return nFirst;
}

void QvReaderPool::LookAgainAfter(std::chrono::microseconds wait) {
    std::unique_lock<std::mutex> lock(m_stopLock);
    m_stopped.wait_for(lock, wait, [&] { return IsStopping(); });
}

void QvReaderPool::Push(unsigned nQueue, const std::vector<QvReadNode*>& nodes,
                        std::size_t from) noexcept {
    if (from < nodes.size())
        m_queues[nQueue % QueueCount()]->Push(nodes, from);
}

void QvReaderPool::AddToWindow(QvReadNode& node) {
    m_window.Add(node);
}

void QvReaderPool::RemoveFromWindow(QvReadNode& node) {
    m_window.Remove(node);
}

void QvReaderPool::Published(QvReadNode& node) {
    node.state.store(QvNodeState::Listed, std::memory_order_release);
}

bool QvReaderPool::TakeQueued(QvReadNode& node) {
    return m_queues[node.nQueue % QueueCount()]->Take(&node);
}

}  // namespace qv
