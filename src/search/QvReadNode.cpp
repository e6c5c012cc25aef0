/*
 * Places folder nodes in the walk's order, frees trees of them and readies them for reuse. A
 * parent needs its own key and span before PlaceChildren can split them among the entries that own
 * a child. Reset keeps the capacity of the buffers, which is why MemoryBytes counts capacity and
 * not size.
 */
#include "search/QvReadNode.h"

#include <algorithm>

#include "search/QvNodeRecycler.h"

namespace qv {

void PlaceChildren(QvReadNode& node) {
    std::uint64_t nChildren = 0;
    for (const QvListedEntry& entry : node.entries)
        nChildren += entry.pChild ? 1 : 0;
    if (nChildren == 0)
        return;
    // Equal shares, rounded down: a span of 10 with 3 children gives width 3, so they start at
    // nKey + 1, + 4 and + 7 with span 2 each, and the last key goes unused.
    const std::uint64_t nWidth = node.nSpan / nChildren;
    std::uint64_t nIndex = 0;
    for (QvListedEntry& entry : node.entries) {
        if (!entry.pChild)
            continue;
        QvReadNode& child = *entry.pChild;
        if (nWidth > 0) {
            child.nKey = node.nKey + 1 + nIndex * nWidth;
            child.nSpan = nWidth - 1;
        } else {
            // Fewer keys than children: with a span of 2 they get nKey + 1, then nKey + 2 for all
            // the rest, so none leaves the parent's range.
            child.nKey = node.nKey + std::min(nIndex + 1, node.nSpan);
            child.nSpan = 0;
        }
        ++nIndex;
    }
}

void FreeNodeTree(QvNodePtr pRoot) {
    std::vector<QvNodePtr> pending;
    pending.push_back(std::move(pRoot));
    while (!pending.empty()) {
        QvNodePtr pNode = std::move(pending.back());
        pending.pop_back();
        if (!pNode)
            continue;
        // The children move out before pNode is released at the end of the pass, so its release
        // finds none left to recurse into.
        for (QvListedEntry& entry : pNode->entries) {
            if (entry.pChild)
                pending.push_back(std::move(entry.pChild));
        }
        pNode->folder.Close();
    }
}

std::size_t QvReadNode::MemoryBytes() const {
    // The children's nodes are made with the listing; a folder of many empty subfolders is
    // all nodes.
    return sizeof(QvReadNode) + nChildBytes + strName.capacity() +
           sizeof(QvListedEntry) * entries.capacity() +
           sizeof(platform::FileIdentity) * excluded.capacity() +
           sizeof(char16_t) * names.capacity() + bytes.capacity();
}

void QvReadNode::SetPlace(const platform::FolderPlace& place) {
    identity = place.identity;
    nMount = place.nMount;
    bMountRoot = place.bMountRoot;
    bMountKnown = place.bMountKnown;
}

platform::FolderPlace QvReadNode::Place() const {
    return {identity, nMount, bMountRoot, bMountKnown};
}

void QvReadNode::ReleaseLargeListing() noexcept {
    // Room for the listings of most folders, kept for the node's next one.
    constexpr std::size_t kKeptEntries = 64;
    constexpr std::size_t kKeptUnits = 4096;
    // Swapping with an empty temporary gives up the storage, which clear() would keep.
    if (entries.capacity() > kKeptEntries)
        std::vector<QvListedEntry>().swap(entries);
    if (names.capacity() > kKeptUnits)
        std::u16string().swap(names);
    if (bytes.capacity() > kKeptUnits)
        std::string().swap(bytes);
}

void QvReadNode::Reset() {
    // A large listing went when the node was given back (ReleaseLargeListing).
    pParent = nullptr;
    strName.clear();
    nQueue = 0;
    nKey = 0;
    // From key 0 this ends at 2^64 - 2, so no node's key equals QvReadQueue::kNoKey.
    nSpan = kWholeSpan;
    expected = {};
    bClaimed = bThroughLink = bOnDemand = bForced = bHoldsParentRef = false;
    // Only forgets the count: the window's totals drop in QvReadWindow::Remove, which has to come
    // first.
    nWindowBytes = 0;
    identity = {};
    nMount = 0;
    bMountRoot = bMountKnown = false;
    nOpenError = nReadError = 0;
    bUnlisted = bLeftToWalk = false;
    nEntries = 0;
    nChildBytes = 0;
    entries.clear();
    excluded.clear();
    names.clear();
    bytes.clear();
    state.store(QvNodeState::Taken, std::memory_order_relaxed);
    bCancelled.store(false, std::memory_order_relaxed);
    nProgress.store(0, std::memory_order_relaxed);
    folder.Close();
    nFolderUsers.store(0, std::memory_order_relaxed);
    bKeptFolder = false;
    pNextFree = nullptr;
}

}  // namespace qv
