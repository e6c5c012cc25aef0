// One reader's folders waiting to be listed, in depth-first order: the top is the folder the
// walk reaches first.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "search/QvReadNode.h"

namespace qv {

// The owner pushes the subfolders of a folder it took from the top, the walk those of the
// folder it needs next: either way they come before everything queued, so the order holds.
// Other readers take from the top too, which keeps them on the folders the walk needs next;
// the walk itself may take any folder out.
class QvReadQueue {
public:
    QvReadQueue() = default;
    QvReadQueue(const QvReadQueue&) = delete;
    QvReadQueue& operator=(const QvReadQueue&) = delete;

    // Queues nodes[from..], the first one on top, all marked Queued.
    void Push(const std::vector<QvReadNode*>& nodes, std::size_t from) noexcept;
    // The top folder, Taken; null when the queue is empty.
    QvReadNode* Pop();
    // Takes node out wherever it waits; false when someone took it already.
    bool Take(QvReadNode* pNode);
    // The key of the top folder, kNoKey when the queue is empty; read without the lock, so
    // only a hint of which queue to take from.
    std::uint64_t TopKey() const { return m_nTopKey.load(std::memory_order_relaxed); }
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};
    void Clear();

private:
    std::mutex m_lock;
    void Changed();

    std::deque<QvReadNode*> m_nodes;  // the top at the back
    std::atomic<std::uint64_t> m_nTopKey{kNoKey};
};

}  // namespace qv
