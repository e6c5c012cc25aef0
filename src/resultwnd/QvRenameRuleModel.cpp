#include "resultwnd/QvRenameRuleModel.h"

#include "controls/QvQtText.h"

const QvRenameRuleModel::Column QvRenameRuleModel::kColumns[4] = {
    {u"Type", Qt::AlignCenter, 60},
    {u"Rule", Qt::AlignCenter, 80},
    {u"Find Or Add", Qt::AlignLeft | Qt::AlignVCenter, 160},
    {u"Replace", Qt::AlignLeft | Qt::AlignVCenter, 138},
};

int QvRenameRuleModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QvRenameRuleModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant QvRenameRuleModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= 4)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(kColumns[section].szHeading);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[section].eAlign);
    return {};
}

QVariant QvRenameRuleModel::CellData(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rowCount() || index.column() < 0 || index.column() >= 4)
        return {};
    const qv::result::QvRenameRuleRow& row = m_rows[static_cast<std::size_t>(index.row())];
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[index.column()].eAlign);
    if (role != Qt::DisplayRole)
        return {};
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
    beginInsertRows({}, nRow, nRow);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

void QvRenameRuleModel::RemoveRow(int nRow) {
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
    emit dataChanged(index(nRow, 2), index(nRow, 2), {Qt::DisplayRole});
}
