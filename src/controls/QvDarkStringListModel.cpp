/*
 * Keeps the texts in a QStringList and announces each change through the matching model signal, so
 * attached views stay in step. Change the list only through these methods, as a silent change
 * would leave views with stale rows.
 */
#include "controls/QvDarkStringListModel.h"

#include <algorithm>
#include <utility>

QvDarkStringListModel::QvDarkStringListModel(QString strHeading, QObject* pParent)
    : QvDarkListModel(pParent), m_column{{std::move(strHeading)}} {}

Qt::ItemFlags QvDarkStringListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant QvDarkStringListModel::CellData(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    // The row was already checked by data() in the base class.
    return m_arrTexts.at(index.row());
}

// The route by which an in-place editor stores its text; roles other than EditRole are refused.
bool QvDarkStringListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rowCount())
        return false;
    m_arrTexts[index.row()] = value.toString();
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void QvDarkStringListModel::SetTexts(QStringList arrTexts) {
    // A reset makes views drop their selection and any open editor.
    beginResetModel();
    m_arrTexts = std::move(arrTexts);
    endResetModel();
}

void QvDarkStringListModel::InsertText(int nIndex, const QString& strText) {
    // The row count itself is valid and appends: with 3 rows, -1 becomes 0 and 9 becomes 3.
    const int nAt = std::clamp(nIndex, 0, rowCount());
    beginInsertRows({}, nAt, nAt);
    m_arrTexts.insert(nAt, strText);
    endInsertRows();
}

bool QvDarkStringListModel::RemoveRow(int nRow) {
    if (nRow < 0 || nRow >= rowCount())
        return false;
    beginRemoveRows({}, nRow, nRow);
    m_arrTexts.removeAt(nRow);
    endRemoveRows();
    return true;
}

bool QvDarkStringListModel::SwapRows(int nRowA, int nRowB) {
    if (nRowA < 0 || nRowB < 0 || nRowA >= rowCount() || nRowB >= rowCount())
        return false;
    m_arrTexts.swapItemsAt(nRowA, nRowB);
    // dataChanged needs the upper row first, so swapping 3 with 2 reports rows 2 to 3.
    const QModelIndex first = index(std::min(nRowA, nRowB), 0);
    const QModelIndex last = index(std::max(nRowA, nRowB), 0);
    emit dataChanged(first, last, {Qt::DisplayRole, Qt::EditRole});
    return true;
}
