#include "resultwnd/QvResultListModel.h"

#include "controls/QvQtText.h"

std::span<const QvDarkListColumn> QvResultListModel::Columns() const {
    static const QvDarkListColumn kColumns[] = {
        {QStringLiteral("Name"), Qt::AlignCenter, 160},
        {QStringLiteral("Type"), Qt::AlignCenter, 60},
        {QStringLiteral("Path"), Qt::AlignLeft | Qt::AlignVCenter, 348},
        {QStringLiteral("FullPath"), Qt::AlignLeft | Qt::AlignVCenter, 0},
    };
    return kColumns;
}

QVariant QvResultListModel::CellData(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    return qv::ui::ToQString(m_rows.GetItemText(index.row(), index.column()));
}

void QvResultListModel::Refill(const QvResultListDocument& document) {
    beginResetModel();
    m_rows.Fill(document);
    endResetModel();
}
