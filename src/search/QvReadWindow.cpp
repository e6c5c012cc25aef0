/*
 * Keeps byte counts of listings by key range, as single cells, row sums and a grand total, so that
 * the bytes up to a key can be added up without a lock. The updates are separate and relaxed, so a
 * concurrent sum is an estimate.
 */
#include "search/QvReadWindow.h"

namespace qv {

bool QvReadWindow::HasRoomFor(std::uint64_t nKey) const {
    // Less than a window in all leaves room for anything.
    const std::size_t nTotal = m_nTotal.load(std::memory_order_relaxed);
    if (nTotal < m_nBytes)
        return true;
    // With a window of 100 bytes, a total of 250 still admits a key with 80 up to it; a total of
    // 300 admits none.
    return nTotal < kMostWindows * m_nBytes && BytesUpTo(nKey) < m_nBytes;
}

void QvReadWindow::Add(QvReadNode& node) {
    // Remembered because the node's memory may change before Remove, which must subtract the same
    // amount; nKey must stay the same too, as it picks the cell.
    node.nWindowBytes = node.MemoryBytes();
    Count(node, node.nWindowBytes, true);
}

void QvReadWindow::Remove(QvReadNode& node) {
    if (node.nWindowBytes == 0)
        return;
    Count(node, node.nWindowBytes, false);
    node.nWindowBytes = 0;
}

std::size_t QvReadWindow::BytesUpTo(std::uint64_t nKey) const {
    // For row 2, column 5 this adds rows 0 and 1 whole, then cells 0 to 5 of row 2.
    const std::size_t nRow = RowOf(nKey);
    std::size_t nSum = 0;
    for (std::size_t i = 0; i < nRow; ++i)
        nSum += m_rows[i].load(std::memory_order_relaxed);
    const auto& cells = m_cells[nRow];
    for (std::size_t i = 0, nEnd = ColumnOf(nKey); i <= nEnd; ++i)
        nSum += cells[i].load(std::memory_order_relaxed);
    return nSum;
}

void QvReadWindow::Count(const QvReadNode& node, std::size_t nBytes, bool bAdd) {
    const std::size_t nRow = RowOf(node.nKey);
    auto& cell = m_cells[nRow][ColumnOf(node.nKey)];
    if (bAdd) {
        m_rows[nRow].fetch_add(nBytes, std::memory_order_relaxed);
        cell.fetch_add(nBytes, std::memory_order_relaxed);
        m_nTotal.fetch_add(nBytes, std::memory_order_relaxed);
    } else {
        m_rows[nRow].fetch_sub(nBytes, std::memory_order_relaxed);
        cell.fetch_sub(nBytes, std::memory_order_relaxed);
        m_nTotal.fetch_sub(nBytes, std::memory_order_relaxed);
    }
}

}  // namespace qv
