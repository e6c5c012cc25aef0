/*
 * Keeps the result rows and what the last operation made of each, and turns that into display
 * text. Fill loads the rows; operations then record outcomes, new paths and deletions by row
 * index, and OutcomeText puts the pieces together. A row's state byte holds the deleted mark in
 * its top bit and the outcome in the other seven. Longer texts sit apart in m_details, sorted by
 * row index, so rows without one cost nothing there.
 */
#include "result/QvResultRowList.h"

#include <algorithm>

#include "platform/PathSep.h"

namespace {

constexpr std::uint8_t kOutcomeBits = 0x7F;

auto DetailOrder() {
    return [](const std::pair<int, QvString>& detail, int nRow) { return detail.first < nRow; };
}

}  // namespace

void QvResultRowList::Fill(const QvResultListDocument& document) {
    m_rows = document.BuildRows();
    // Details are keyed by row index, so old ones would attach themselves to the new rows.
    m_details.clear();
}

// The name and path views point into the row's own string, so they must not be used after SetPath
// on that row or another Fill.
std::u16string_view QvResultRowList::GetItemText(int nRow, int nColumn) const {
    const QvResultRow* pRow = GetRow(nRow);
    if (pRow == nullptr)
        return {};
    switch (nColumn) {
        case kNameColumn:
            return pRow->Name();
        case kTypeColumn:
            return pRow->Kind();
        case kPathColumn:
            return pRow->Folder();
        case kFullPathColumn:
            return pRow->strFullPath.View();
        default:
            return {};
    }
}

const QvResultRow* QvResultRowList::GetRow(int nRow) const {
    if (nRow < 0 || static_cast<std::size_t>(nRow) >= m_rows.size())
        return nullptr;
    return &m_rows[static_cast<std::size_t>(nRow)];
}

void QvResultRowList::SetOutcome(int nRow, QvRowOutcome eOutcome, int nReason) {
    if (GetRow(nRow) == nullptr)
        return;
    QvResultRow& row = m_rows[static_cast<std::size_t>(nRow)];
    // The deleted mark outlives a new outcome: state 0x80 with outcome value 3 becomes 0x83. An
    // outcome value must therefore fit in seven bits.
    row.nState = static_cast<std::uint8_t>((row.nState & QvResultRow::kDeletedBit) |
                                           static_cast<std::uint8_t>(eOutcome));
    row.nReason = static_cast<std::int16_t>(nReason);
}

// Inserting at the lower bound keeps the list sorted with one entry per row, which the binary
// search in FindDetail relies on. With entries for rows 2 and 7, row 5 goes between them, while
// row 7 has its text replaced.
void QvResultRowList::SetDetail(int nRow, QvString strDetail) {
    const auto at = std::lower_bound(m_details.begin(), m_details.end(), nRow, DetailOrder());
    if (at != m_details.end() && at->first == nRow) {
        at->second = std::move(strDetail);
    } else {
        m_details.emplace(at, nRow, std::move(strDetail));
    }
}

void QvResultRowList::SetPath(int nRow, std::u16string_view strFullPath) {
    if (GetRow(nRow) == nullptr)
        return;
    const std::size_t sep = strFullPath.rfind(kPathSep);
    // A path without a separator past its first unit would be no row; it keeps the old one.
    if (sep == std::u16string_view::npos || sep < 1)
        return;
    QvResultRow& row = m_rows[static_cast<std::size_t>(nRow)];
    row.strFullPath.Assign(strFullPath.data(), static_cast<int>(strFullPath.size()));
    // Name and Folder cut the path at nSep, so it has to change together with the path: "/a/b.txt"
    // gives 2.
    row.nSep = static_cast<int>(sep);
}

// Leaves the outcome bits alone, so it may come before or after SetOutcome.
void QvResultRowList::MarkDeleted(int nRow) {
    if (GetRow(nRow) != nullptr)
        m_rows[static_cast<std::size_t>(nRow)].nState |= QvResultRow::kDeletedBit;
}

bool QvResultRowList::IsDeleted(int nRow) const {
    const QvResultRow* pRow = GetRow(nRow);
    return pRow != nullptr && pRow->IsDeleted();
}

QvRowOutcome QvResultRowList::GetOutcome(int nRow) const {
    const QvResultRow* pRow = GetRow(nRow);
    return pRow != nullptr ? static_cast<QvRowOutcome>(pRow->nState & kOutcomeBits)
                           : QvRowOutcome::None;
}

const QvString* QvResultRowList::FindDetail(int nRow) const {
    const auto at = std::lower_bound(m_details.begin(), m_details.end(), nRow, DetailOrder());
    return at != m_details.end() && at->first == nRow ? &at->second : nullptr;
}

QvString QvResultRowList::OutcomeText(int nRow) const {
    const QvResultRow* pRow = GetRow(nRow);
    if (pRow == nullptr)
        return QvString(u"");
    const QvString* pDetail = FindDetail(nRow);
    QvString strText(u"");
    switch (GetOutcome(nRow)) {
        case QvRowOutcome::None:
            break;
        // A copied row keeps its source path, so the target can come only from the detail.
        case QvRowOutcome::Copied:
            strText.Format(u"Copied to %s", pDetail != nullptr ? *pDetail : QvString(u""));
            break;
        // The text shows the row's current path, so SetPath must already have put the new place
        // there.
        case QvRowOutcome::Moved:
            strText.Format(u"Moved to %s", pRow->strFullPath);
            break;
        case QvRowOutcome::Deleted:
            strText = QvString(u"Deleted");
            break;
        case QvRowOutcome::Renamed:
            strText.Format(u"Renamed to %s", QvString(pRow->Name()));
            break;
        case QvRowOutcome::Failed:
            // A stored detail takes precedence over the general text for the reason number.
            strText.Format(u"Failed: %s",
                           pDetail != nullptr ? *pDetail : qv::result::ReasonText(pRow->nReason));
            break;
        case QvRowOutcome::NotDone:
            strText = QvString(u"Not done: stopped");
            break;
    }
    return strText;
}
