// The result list's rows for the view: the columns of one table, read from the path strings
// and the rows' outcomes; no object per row beyond them.
#pragma once

#include "controls/QvDarkListModel.h"
#include "result/QvResultRowList.h"

class QvResultListModel final : public QvDarkListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvResultListModel)

public:
    // What each column of the view shows; the first four are the rows' own columns, which
    // the operations read by number.
    enum Column : int { kName, kType, kPath, kFullPath, kOutcome };

    explicit QvResultListModel(QObject* pParent) : QvDarkListModel(pParent) {}

    std::span<const QvDarkListColumn> Columns() const override;
    // A row deleted earlier is greyed.
    QVariant data(const QModelIndex& index, int role) const override;

    const QvResultRowList& Rows() const { return m_rows; }
    // The rows an operation works on; RowsChanged once it has ended.
    QvResultRowList& RowsForOperation() { return m_rows; }
    void RowsChanged();
    // Deletes every row and builds them again from the document.
    void Refill(const QvResultListDocument& document);

protected:
    int RowCount() const override { return m_rows.GetRowCount(); }
    QVariant CellData(const QModelIndex& index, int role) const override;

private:
    QvResultRowList m_rows;
};
