// The rule list of the rename dialog: one row per rule, in the dark list look.
#pragma once

#include <vector>

#include "controls/QvDarkListModel.h"
#include "result/QvRenameRules.h"

class QvRenameRuleModel final : public QvDarkListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvRenameRuleModel)

public:
    explicit QvRenameRuleModel(QObject* pParent) : QvDarkListModel(pParent) {}

    std::span<const QvDarkListColumn> Columns() const override;

    const std::vector<qv::result::QvRenameRuleRow>& Rows() const { return m_rows; }
    void AppendRow(qv::result::QvRenameRuleRow row);
    void RemoveRow(int nRow);
    void SetFindOrAdd(int nRow, const QvString& strText);

protected:
    int RowCount() const override { return static_cast<int>(m_rows.size()); }
    QVariant CellData(const QModelIndex& index, int role) const override;

private:
    std::vector<qv::result::QvRenameRuleRow> m_rows;
};
