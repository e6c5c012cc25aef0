/*
 * Holds the rename rules as a vector of rows and presents them as a four-column table. Changes go
 * through AppendRow, RemoveRow and SetFindOrAdd, which tell the attached views, so the vector must
 * not be altered around them.
 */
#include "resultwnd/QvRenameRuleModel.h"

#include "controls/QvQtText.h"

std::span<const QvDarkListColumn> QvRenameRuleModel::Columns() const {
    // Static because the returned span only points at the table.
    static const QvDarkListColumn kColumns[] = {
        {QStringLiteral("Type"), Qt::AlignCenter, 60},
        {QStringLiteral("Rule"), Qt::AlignCenter, 80},
        {QStringLiteral("Find Or Add"), Qt::AlignLeft | Qt::AlignVCenter, 160},
        {QStringLiteral("Replace"), Qt::AlignLeft | Qt::AlignVCenter, 138},
    };
    return kColumns;
}

QVariant QvRenameRuleModel::CellData(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // The row is not checked here; the index must lie within the list.
    const qv::result::QvRenameRuleRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case 0:
            return qv::ui::ToQString(row.strType);
        case 1:
            return QString::fromUtf16(qv::result::RuleText(row.nRule));
        case 2:
            return qv::ui::ToQString(row.strFindOrAdd);
        default:
            return qv::ui::ToQString(row.strReplace);
    }
}

void QvRenameRuleModel::AppendRow(qv::result::QvRenameRuleRow row) {
    const int nRow = rowCount();
    // Qt needs the announcement before the vector changes and the end call after it.
    beginInsertRows({}, nRow, nRow);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void QvRenameRuleModel::RemoveRow(int nRow) {
    // A row outside the list, such as -1 for no selection, is ignored.
    if (nRow < 0 || nRow >= rowCount())
        return;
    beginRemoveRows({}, nRow, nRow);
    m_rows.erase(m_rows.begin() + nRow);
    endRemoveRows();
}

void QvRenameRuleModel::SetFindOrAdd(int nRow, const QvString& strText) {
    if (nRow < 0 || nRow >= rowCount())
        return;
    m_rows[static_cast<std::size_t>(nRow)].strFindOrAdd = strText;
    // Only column 2 shows this text, so only that cell is redrawn.
    emit dataChanged(index(nRow, 2), index(nRow, 2), {Qt::DisplayRole});
}
