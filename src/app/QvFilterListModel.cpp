#include "app/QvFilterListModel.h"

#include "controls/QvQtText.h"

namespace {

constexpr int kColumnCount = 3;
const char16_t* const kHeadings[kColumnCount] = {u"Search String", u"Type", u"TypeDef"};

}  // namespace

QvFilterListModel::QvFilterListModel(QObject* pParent) : QvDarkListModel(pParent) {}

int QvFilterListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QvFilterListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant QvFilterListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return qv::ui::ToQString(std::u16string_view(kHeadings[section]));
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

QVariant QvFilterListModel::CellData(const QModelIndex& index, int role) const {
    if (index.row() < 0 || index.row() >= rowCount())
        return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole)
        return {};
    const QvFilterRow& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
        case kColumnText:
            return qv::ui::ToQString(row.strText);
        case kColumnType:
            return qv::ui::ToQString(row.strTypeName);
        case kColumnTypeDef:
            return qv::ui::ToQString(row.strTypeDef);
        default:
            return {};
    }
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
