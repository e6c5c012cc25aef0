#include "resultwnd/QvResultListModel.h"

#include "controls/QvQtText.h"

const QvResultListModel::Column QvResultListModel::kColumns[4] = {
    {u"Name", Qt::AlignCenter, 160},
    {u"Type", Qt::AlignCenter, 60},
    {u"Path", Qt::AlignLeft | Qt::AlignVCenter, 348},
    {u"FullPath", Qt::AlignLeft | Qt::AlignVCenter, 0},
};

int QvResultListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows.GetRowCount();
}

int QvResultListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 4;
}

QVariant QvResultListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= 4)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromUtf16(kColumns[section].szHeading);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(kColumns[section].eAlign);
    return {};
}

QVariant QvResultListModel::CellData(const QModelIndex& index, int role) const {
    if (index.column() < 0 || index.column() >= 4)
        return {};
    switch (role) {
        case Qt::DisplayRole:
            return qv::ui::ToQString(m_rows.GetItemText(index.row(), index.column()));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(kColumns[index.column()].eAlign);
        default:
            return {};
    }
}

void QvResultListModel::Refill(const QvResultListDocument& document) {
    beginResetModel();
    m_rows.Fill(document);
    endResetModel();
}
