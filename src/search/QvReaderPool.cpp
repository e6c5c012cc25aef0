#include "search/QvReaderPool.h"

#include <algorithm>
#include <cerrno>

namespace qv {
namespace {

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

QvReaderPool::QvReaderPool(unsigned nQueues, std::size_t nWindow)
    : m_nWindow(std::max<std::size_t>(nWindow, 1)) {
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
    m_bStopping.store(true, std::memory_order_relaxed);
    Changed(m_threads.size());
    for (std::thread& thread : m_threads)
        thread.join();
    m_threads.clear();
    for (const auto& pQueue : m_queues)
        pQueue->Clear();
}

void QvReaderPool::ReaderMain(unsigned nIndex, const QvListContext& context) {
    std::unique_ptr<QvFolderLister> pLister;
    try {
        pLister = std::make_unique<QvFolderLister>(context);
    } catch (...) {
        return;
    }
    QvNextFolder next;
    for (;;) {
        if (next.pNode == nullptr && (next.pNode = Acquire(nIndex)) == nullptr)
            return;
        QvReadNode& node = *next.pNode;
        if (IsCancelled(node)) {
            pLister->Skip(node);
            next = {};
            continue;
        }
        try {
            next = pLister->List(std::move(next), nIndex, true);
        } catch (...) {
            // Out of memory: the folder is reported as unreadable and the walk goes on.
            pLister->Abandon(node, ENOMEM);
            next = {};
        }
    }
}

QvReadNode* QvReaderPool::Acquire(unsigned nIndex) {
    for (;;) {
        const std::uint64_t nSeen = m_nEpoch.load();
        if (IsStopping())
            return nullptr;
        if (AnyQueued() && TryTakeSlot()) {
            if (QvReadNode* pNode = PopAny(nIndex)) {
                pNode->bHoldsSlot = true;
                return pNode;
            }
            // Someone was quicker; readers waiting for room wait for work as much.
            m_nInWindow.fetch_sub(1, std::memory_order_relaxed);
        }
        WaitForChange(nSeen);
    }
}

QvReadNode* QvReaderPool::PopAny(unsigned nIndex) {
    QvReadQueue& hot = *m_queues[m_nHotQueue.load(std::memory_order_relaxed)];
    if (QvReadNode* pNode = hot.LooksEmpty() ? nullptr : hot.Pop())
        return pNode;
    const unsigned nQueues = QueueCount();
    for (unsigned i = 0; i < nQueues; ++i) {
        QvReadQueue& queue = *m_queues[(nIndex + i) % nQueues];
        if (queue.LooksEmpty())
            continue;
        if (QvReadNode* pNode = queue.Pop())
            return pNode;
    }
    return nullptr;
}

bool QvReaderPool::AnyQueued() const {
    return std::any_of(m_queues.begin(), m_queues.end(),
                       [](const auto& pQueue) { return !pQueue->LooksEmpty(); });
}

void QvReaderPool::WaitForChange(std::uint64_t nSeen) {
    std::unique_lock<std::mutex> lock(m_wakeLock);
    m_nSleepers.fetch_add(1);
    m_wake.wait(lock, [&] { return m_nEpoch.load() != nSeen || IsStopping(); });
    m_nSleepers.fetch_sub(1);
}

void QvReaderPool::Changed(std::size_t nWork) {
    m_nEpoch.fetch_add(1);
    const std::size_t nSleepers = static_cast<std::size_t>(std::max(m_nSleepers.load(), 0));
    if (nSleepers == 0)
        return;
    { const std::lock_guard<std::mutex> guard(m_wakeLock); }
    if (nWork >= nSleepers) {
        m_wake.notify_all();
        return;
    }
    for (std::size_t i = 0; i < nWork; ++i)
        m_wake.notify_one();
}

void QvReaderPool::Push(unsigned nQueue, const std::vector<QvReadNode*>& nodes,
                        std::size_t from) noexcept {
    if (from >= nodes.size())
        return;
    m_queues[nQueue % QueueCount()]->Push(nodes, from);
    Changed(nodes.size() - from);
}

bool QvReaderPool::TryTakeSlot() {
    std::size_t nIn = m_nInWindow.load(std::memory_order_relaxed);
    while (nIn < m_nWindow) {
        if (m_nInWindow.compare_exchange_weak(nIn, nIn + 1, std::memory_order_relaxed))
            return true;
    }
    return false;
}

void QvReaderPool::ReleaseSlot() {
    if (m_nInWindow.fetch_sub(1, std::memory_order_relaxed) == m_nWindow)
        Changed(1);
}

void QvReaderPool::Published(QvReadNode& node) {
    node.state.store(QvNodeState::Listed);
    if (m_pAwaited.load() == &node) {
        const std::lock_guard<std::mutex> guard(m_awaitLock);
        m_listed.notify_one();
    }
}

bool QvReaderPool::TakeQueued(QvReadNode& node) {
    return m_queues[node.nQueue % QueueCount()]->Take(&node);
}

bool QvReaderPool::AwaitListed(QvReadNode& node, std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(m_awaitLock);
    m_pAwaited.store(&node);
    const bool bListed =
        m_listed.wait_for(lock, timeout, [&] { return node.state.load() == QvNodeState::Listed; });
    m_pAwaited.store(nullptr);
    return bListed;
}

}  // namespace qv
