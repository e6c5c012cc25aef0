// The read-ahead window of one walk: the memory of the listings readers made that the walk has
// not entered or passed by yet, counted by where they come in the walk's order.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "search/QvReadNode.h"

namespace qv {

// A folder has room when the listings that come before it in the walk's order hold less than
// the window: readers that ran ahead into a part of the tree the walk needs much later leave
// the room to the folders it needs first, whatever they listed meanwhile. All the listings
// together stay below a few windows, however the tree is shaped. The order is told by the
// node keys (QvReadNode::nKey), grouped into ranges; listings in the folder's own range count
// as coming before it. Lock-free: the walk takes listings out at the pace it walks, and readers
// look at the room before every folder.
class QvReadWindow {
public:
    explicit QvReadWindow(std::size_t nBytes) : m_nBytes(nBytes) {}
    QvReadWindow(const QvReadWindow&) = delete;
    QvReadWindow& operator=(const QvReadWindow&) = delete;

    bool HasRoomFor(std::uint64_t nKey) const;
    // The reader's listing of the node counts until Remove.
    void Add(QvReadNode& node);
    // Does nothing for a node that does not count (any more).
    void Remove(QvReadNode& node);

    // For measurements: the memory of all the listings in the window.
    std::size_t Bytes() const { return m_nTotal.load(std::memory_order_relaxed); }

private:
    // 64 times 64 ranges of keys, the first 6 bits choosing a row and the next 6 a column.
    static constexpr unsigned kBits = 6;
    static constexpr std::size_t kWide = std::size_t{1} << kBits;
    // However the listings lie, all of them together stay below this many windows.
    static constexpr std::size_t kMostWindows = 3;

    static std::size_t RowOf(std::uint64_t nKey) {
        return static_cast<std::size_t>(nKey >> (64 - kBits));
    }
    static std::size_t ColumnOf(std::uint64_t nKey) {
        return static_cast<std::size_t>(nKey >> (64 - 2 * kBits)) & (kWide - 1);
    }
    std::size_t BytesUpTo(std::uint64_t nKey) const;
    void Count(const QvReadNode& node, std::size_t nBytes, bool bAdd);

    const std::size_t m_nBytes;
    std::atomic<std::size_t> m_nTotal{0};
    alignas(64) std::array<std::atomic<std::size_t>, kWide> m_rows{};
    std::array<std::array<std::atomic<std::size_t>, kWide>, kWide> m_cells{};
};

}  // namespace qv
