// The rule list of the rename dialog: one row per rule, in the dark list look.
#pragma once

#include <vector>

#include "controls/QvDarkListModel.h"
#include "result/QvRenameRules.h"

class QvRenameRuleModel final : public QvDarkListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvRenameRuleModel)

public:
    struct Column {
        const char16_t* szHeading;
        Qt::Alignment eAlign;
        int nWidth;
    };
    static const Column kColumns[4];

    explicit QvRenameRuleModel(QObject* pParent) : QvDarkListModel(pParent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const std::vector<qv::result::QvRenameRuleRow>& Rows() const { return m_rows; }
    void AppendRow(qv::result::QvRenameRuleRow row);
    void RemoveRow(int nRow);
    void SetFindOrAdd(int nRow, const QvString& strText);

protected:
    QVariant CellData(const QModelIndex& index, int role) const override;

private:
    std::vector<qv::result::QvRenameRuleRow> m_rows;
};
