/*
 * Recycles nodes through two free lists per owner. QvNodeRelease pushes a node onto its maker's
 * shared returned list, and Make pops from that owner's private spare list. Make refills an empty
 * spare list from the returned one, and allocates only when both are empty.
 */
#include "search/QvNodeRecycler.h"

namespace qv {
namespace {

void DeleteChain(QvReadNode* pNode) {
    while (pNode != nullptr) {
        QvReadNode* pNext = pNode->pNextFree;
        delete pNode;
        pNode = pNext;
    }
}

}  // namespace

void QvNodeRelease::operator()(QvReadNode* pNode) const noexcept {
    if (pNode != nullptr)
        pNode->pRecycler->Return(pNode);
}

QvNodeRecycler::QvNodeRecycler(unsigned nOwners)
    : m_shelves(std::make_unique<Shelf[]>(nOwners)), m_nOwners(nOwners) {}

QvNodeRecycler::~QvNodeRecycler() {
    for (unsigned i = 0; i < m_nOwners; ++i) {
        DeleteChain(m_shelves[i].pSpare);
        DeleteChain(m_shelves[i].pReturned.load(std::memory_order_acquire));
    }
}

QvNodePtr QvNodeRecycler::Make(unsigned nOwner) {
    Shelf& shelf = m_shelves[nOwner];
    // Takes the whole chain at once, so no single-node pop can suffer ABA; acquire pairs with
    // Return's release.
    if (shelf.pSpare == nullptr)
        shelf.pSpare = shelf.pReturned.exchange(nullptr, std::memory_order_acquire);
    QvReadNode* pNode = shelf.pSpare;
    if (pNode != nullptr) {
        shelf.pSpare = pNode->pNextFree;
        pNode->Reset();
    } else {
        pNode = new QvReadNode();
    }
    pNode->pRecycler = this;
    pNode->nOwner = nOwner;
    return QvNodePtr(pNode);
}

void QvNodeRecycler::Return(QvReadNode* pNode) noexcept {
    // Before the push, since the owner may reuse the node right after it.
    pNode->ReleaseLargeListing();
    std::atomic<QvReadNode*>& returned = m_shelves[pNode->nOwner].pReturned;
    pNode->pNextFree = returned.load(std::memory_order_relaxed);
    // A failed exchange stores the current head in pNextFree, so the empty body suffices.
    while (!returned.compare_exchange_weak(pNode->pNextFree, pNode, std::memory_order_release,
                                           std::memory_order_relaxed)) {
    }
}

}  // namespace qv
