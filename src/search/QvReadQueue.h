// One reader's folders waiting to be listed, in depth-first order: the top is the folder the
// walk reaches first.
#pragma once

#include <atomic>
#include <cstddef>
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
    bool LooksEmpty() const { return m_nSize.load(std::memory_order_relaxed) == 0; }
    void Clear();

private:
    std::mutex m_lock;
    std::deque<QvReadNode*> m_nodes;  // the top at the back
    std::atomic<std::size_t> m_nSize{0};
};

}  // namespace qv
