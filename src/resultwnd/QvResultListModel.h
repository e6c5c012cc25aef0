// The result list's rows for the view: four columns read from the path strings, no object per
// row beyond them.
#pragma once

#include "controls/QvDarkListModel.h"
#include "result/QvResultRowList.h"

class QvResultListModel final : public QvDarkListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvResultListModel)

public:
    explicit QvResultListModel(QObject* pParent) : QvDarkListModel(pParent) {}

    std::span<const QvDarkListColumn> Columns() const override;

    const QvResultRowList& Rows() const { return m_rows; }
    // Deletes every row and builds them again from the document.
    void Refill(const QvResultListDocument& document);

protected:
    int RowCount() const override { return m_rows.GetRowCount(); }
    QVariant CellData(const QModelIndex& index, int role) const override;

private:
    QvResultRowList m_rows;
};
