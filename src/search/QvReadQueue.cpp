#include "search/QvReadQueue.h"

#include <algorithm>

namespace qv {

void QvReadQueue::Push(const std::vector<QvReadNode*>& nodes, std::size_t from) noexcept {
    if (from >= nodes.size())
        return;
    const std::lock_guard<std::mutex> guard(m_lock);
    for (std::size_t i = from; i < nodes.size(); ++i)
        nodes[i]->state.store(QvNodeState::Queued, std::memory_order_relaxed);
    try {
        for (std::size_t i = nodes.size(); i-- > from;)
            m_nodes.push_back(nodes[i]);
    } catch (...) {
        // Out of memory: those not in the queue are still Queued, and Take hands them out.
    }
    Changed();
}

QvReadNode* QvReadQueue::Pop() {
    const std::lock_guard<std::mutex> guard(m_lock);
    if (m_nodes.empty())
        return nullptr;
    QvReadNode* pNode = m_nodes.back();
    m_nodes.pop_back();
    Changed();
    pNode->state.store(QvNodeState::Taken, std::memory_order_relaxed);
    return pNode;
}

bool QvReadQueue::Take(QvReadNode* pNode) {
    const std::lock_guard<std::mutex> guard(m_lock);
    // The walk wants the folder it reaches first, which waits on top unless the order broke.
    const auto it = std::find(m_nodes.rbegin(), m_nodes.rend(), pNode);
    if (it != m_nodes.rend())
        m_nodes.erase(std::next(it).base());
    else if (pNode->state.load(std::memory_order_relaxed) != QvNodeState::Queued)
        return false;
    Changed();
    pNode->state.store(QvNodeState::Taken, std::memory_order_relaxed);
    return true;
}

void QvReadQueue::Clear() {
    const std::lock_guard<std::mutex> guard(m_lock);
    m_nodes.clear();
    Changed();
}

}  // namespace qv

namespace qv {

void QvReadQueue::Changed() {
    m_nTopKey.store(m_nodes.empty() ? kNoKey : m_nodes.back()->nKey, std::memory_order_relaxed);
}

}  // namespace qv
