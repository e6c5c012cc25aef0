// The rows the result window shows, built from its stored document: one path string per row.
#pragma once

#include <vector>

#include "result/IQvResultRowSource.h"
#include "result/QvResultListDocument.h"

class QvResultRowList final : public IQvResultRowSource {
public:
    QvResultRowList() = default;

    // Replaces every row with those of the document: files first, then folders.
    void Fill(const QvResultListDocument& document) { m_rows = document.BuildRows(); }
    void Clear() { m_rows.clear(); }

    int GetRowCount() const override { return static_cast<int>(m_rows.size()); }
    std::u16string_view GetItemText(int nRow, int nColumn) const override;

    const QvResultRow* GetRow(int nRow) const;

private:
    std::vector<QvResultRow> m_rows;
};
