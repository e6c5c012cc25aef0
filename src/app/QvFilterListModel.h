// The filter rows of the main dialog in the dark list look: "Search String", "Type" and the
// hidden "TypeDef".
#pragma once

#include <vector>

#include "appcore/QvSearchCriteria.h"
#include "controls/QvDarkListModel.h"

class QvFilterListModel final : public QvDarkListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvFilterListModel)

public:
    static constexpr int kColumnText = 0;
    static constexpr int kColumnType = 1;
    static constexpr int kColumnTypeDef = 2;

    explicit QvFilterListModel(QObject* pParent = nullptr);

    std::span<const QvDarkListColumn> Columns() const override;

    const std::vector<QvFilterRow>& Rows() const { return m_rows; }
    void AppendRow(QvFilterRow row);
    // False for a row that does not exist.
    bool RemoveRow(int nRow);
    void RemoveAll();

protected:
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    QVariant CellData(const QModelIndex& index, int role) const override;

private:
    std::vector<QvFilterRow> m_rows;
};
