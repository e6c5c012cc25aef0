#include "app/QvFilterListModel.h"

#include "controls/QvPlainToolTip.h"
#include "controls/QvQtText.h"

QvFilterListModel::QvFilterListModel(QObject* pParent) : QvDarkListModel(pParent) {}

std::span<const QvDarkListColumn> QvFilterListModel::Columns() const {
    static const QvDarkListColumn kColumns[] = {
        {QStringLiteral("Search String")},
        {QStringLiteral("Type")},
        {QStringLiteral("TypeDef")},
    };
    return kColumns;
}

QVariant QvFilterListModel::CellData(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QvFilterRow& row = m_rows[static_cast<std::size_t>(index.row())];
    const QString strText = qv::ui::ToQString(index.column() == kColumnText   ? row.strText
                                              : index.column() == kColumnType ? row.strTypeName
                                                                              : row.strTypeDef);
    return role == Qt::ToolTipRole ? qv::ui::PlainToolTip(strText) : strText;
}

void QvFilterListModel::AppendRow(QvFilterRow row) {
    const int nRow = rowCount();
    beginInsertRows({}, nRow, nRow);
    m_rows.push_back(std::move(row));
    endInsertRows();
}

bool QvFilterListModel::RemoveRow(int nRow) {
    if (nRow < 0 || nRow >= rowCount())
        return false;
    beginRemoveRows({}, nRow, nRow);
    m_rows.erase(m_rows.begin() + nRow);
    endRemoveRows();
    return true;
}

void QvFilterListModel::RemoveAll() {
    if (m_rows.empty())
        return;
    beginResetModel();
    m_rows.clear();
    endResetModel();
}
