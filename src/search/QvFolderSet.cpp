/*
 * Keeps folder identities in a flat table with linear probing, sized by powers of two so that a
 * mask picks the slot. Insert grows the table before Place probes it, and the identity equal to
 * kFree is recorded in m_bHasFree, never in a slot. Identities are not removed singly, so a probe
 * can stop at the first free slot.
 */
#include "search/QvFolderSet.h"

#include <algorithm>
#include <cstdint>

namespace qv {
namespace {

constexpr platform::FileIdentity kFree{~std::uint64_t{0}, ~std::uint64_t{0}};
// A power of two, as the masks need. The 513th identity finds 2 * 513 > 1024 and doubles the table
// to 2048.
constexpr std::size_t kFirstCapacity = 1024;

// splitmix64's finaliser: inodes are often consecutive, the slots must not be.
std::size_t Spread(const platform::FileIdentity& identity) {
    std::uint64_t x = identity.inode ^ (identity.device * 0x9E3779B97F4A7C15ull);
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return static_cast<std::size_t>(x ^ (x >> 31));
}

}  // namespace

bool QvFolderSet::Insert(const platform::FileIdentity& identity) {
    if (identity == kFree) {
        const bool bNew = !m_bHasFree;
        m_bHasFree = true;
        m_nSize += bNew ? 1 : 0;
        return bNew;
    }
    // At most half full, so probes stay short.
    if (2 * (m_nSize + 1) > m_slots.size())
        Grow();
    if (!Place(identity))
        return false;
    ++m_nSize;
    return true;
}

bool QvFolderSet::Contains(const platform::FileIdentity& identity) const {
    if (identity == kFree)
        return m_bHasFree;
    // Before the first insertion there are no slots, and the mask would wrap round.
    if (m_slots.empty())
        return false;
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Spread(identity) & mask;; i = (i + 1) & mask) {
        if (m_slots[i] == identity)
            return true;
        if (m_slots[i] == kFree)
            return false;
    }
}

bool QvFolderSet::Place(const platform::FileIdentity& identity) {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Spread(identity) & mask;; i = (i + 1) & mask) {
        if (m_slots[i] == identity)
            return false;
        if (m_slots[i] == kFree) {
            m_slots[i] = identity;
            return true;
        }
    }
}

void QvFolderSet::Grow() {
    std::vector<platform::FileIdentity> old(std::max(kFirstCapacity, 2 * m_slots.size()), kFree);
    old.swap(m_slots);
    // The mask has changed, so each identity must be placed afresh; m_nSize stays as it is.
    for (const platform::FileIdentity& identity : old) {
        if (!(identity == kFree))
            Place(identity);
    }
}

void QvFolderSet::Clear() {
    std::fill(m_slots.begin(), m_slots.end(), kFree);
    m_nSize = 0;
    m_bHasFree = false;
}

}  // namespace qv
