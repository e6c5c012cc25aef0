/*
 * Presents the result rows to the view, with text read from m_rows on demand and deleted rows
 * greyed. An operation changes the rows through RowsForOperation and then calls RowsChanged, while
 * Refill replaces the whole list.
 */
#include "resultwnd/QvResultListModel.h"

#include <QBrush>

#include "controls/QvQtText.h"

std::span<const QvDarkListColumn> QvResultListModel::Columns() const {
    // The order must match the Column enum, since cells are looked up by number.
    static const QvDarkListColumn kColumns[] = {
        {QStringLiteral("Name"), Qt::AlignCenter, 160},
        {QStringLiteral("Type"), Qt::AlignCenter, 60},
        {QStringLiteral("Path"), Qt::AlignLeft | Qt::AlignVCenter, 348},
        {QStringLiteral("FullPath"), Qt::AlignLeft | Qt::AlignVCenter, 0},
        {QStringLiteral("Outcome"), Qt::AlignLeft | Qt::AlignVCenter, 0},
    };
    return kColumns;
}

QVariant QvResultListModel::data(const QModelIndex& index, int role) const {
    // Validity is tested first, as an invalid index has row -1.
    if (role == Qt::ForegroundRole && index.isValid() && m_rows.IsDeleted(index.row())) {
        static const QVariant kGone = QBrush(QColor(110, 110, 110));
        return kGone;
    }
    return QvDarkListModel::data(index, role);
}

QVariant QvResultListModel::CellData(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (index.column() == kOutcome)
        return qv::ui::ToQString(m_rows.OutcomeText(index.row()));
    return qv::ui::ToQString(m_rows.GetItemText(index.row(), index.column()));
}

void QvResultListModel::RowsChanged() {
    // An empty list has no last cell to name, so nothing is sent.
    if (RowCount() > 0)
        emit dataChanged(index(0, 0), index(RowCount() - 1, columnCount() - 1));
}

void QvResultListModel::Refill(const QvResultListDocument& document) {
    // The reset makes views drop their old indexes, as the number of rows may change.
    beginResetModel();
    m_rows.Fill(document);
    endResetModel();
}
