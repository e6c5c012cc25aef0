// The nodes of one read-ahead walk, each made and reused by one thread, given back from any.
#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "search/QvReadNode.h"

namespace qv {

class QvNodeRecycler {
public:
    explicit QvNodeRecycler(unsigned nOwners);
    QvNodeRecycler(const QvNodeRecycler&) = delete;
    QvNodeRecycler& operator=(const QvNodeRecycler&) = delete;
    // Deletes every node given back; every node made must have been given back first.
    ~QvNodeRecycler();

    // A node for a new folder, made or reused by nOwner's thread, the only one that calls this
    // for nOwner.
    QvNodePtr Make(unsigned nOwner);
    // From any thread; the node is reused by the thread that made it.
    void Return(QvReadNode* pNode) noexcept;

private:
    // One per thread, on a cache line of its own: the walk gives back, the owner takes.
    struct alignas(64) Shelf {
        std::atomic<QvReadNode*> pReturned{nullptr};
        QvReadNode* pSpare = nullptr;  // only the owner touches these
    };

    std::unique_ptr<Shelf[]> m_shelves;
    unsigned m_nOwners;
};

}  // namespace qv
