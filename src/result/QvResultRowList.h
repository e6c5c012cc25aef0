// The rows the result window shows, built from its stored document: one path string per row,
// and what the last operation made of each.
#pragma once

#include <utility>
#include <vector>

#include "result/IQvResultRowSource.h"
#include "result/QvResultListDocument.h"
#include "result/QvRowOutcome.h"

class QvResultRowList final : public IQvResultRowSource {
public:
    QvResultRowList() = default;

    // Replaces every row with those of the document: files first, then folders. No row has
    // an outcome then.
    void Fill(const QvResultListDocument& document);
    void Clear() {
        m_rows.clear();
        m_details.clear();
    }

    int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
    std::u16string_view GetItemText(int nRow, int nColumn) const override;

    const QvResultRow* GetRow(int nRow) const;

    // An operation begins: the outcomes of the one before are forgotten as it reaches rows.
    void BeginOperation() { m_details.clear(); }

    // What became of row nRow; nReason for Failed (an errno value or a QvRowReason).
    void SetOutcome(int nRow, QvRowOutcome eOutcome, int nReason = 0);
    // The target of a Copied row, or the whole reason of a Failed one.
    void SetDetail(int nRow, QvString strDetail);
    // The entry of row nRow now lies at strFullPath; the row's string is reused when it can
    // hold it.
    void SetPath(int nRow, std::u16string_view strFullPath);
    void MarkDeleted(int nRow);
    bool IsDeleted(int nRow) const;
    QvRowOutcome GetOutcome(int nRow) const;
    // "Copied to <path>", "Moved to <path>", "Deleted", "Renamed to <name>",
    // "Failed: <reason>", "Not done: stopped", or empty.
    QvString OutcomeText(int nRow) const;

private:
    const QvString* FindDetail(int nRow) const;

    std::vector<QvResultRow> m_rows;
    // Only the rows that need a text of their own, in row order.
    std::vector<std::pair<int, QvString>> m_details;
};
