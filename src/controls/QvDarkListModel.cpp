/*
 * Answers Qt's table queries from what a derived class supplies through Columns, RowCount and
 * CellData. Row colours and alignment are settled here, so CellData is not asked for those roles.
 */
#include "controls/QvDarkListModel.h"

#include <QBrush>
#include <QTableView>

#include "controls/QvDarkListStyle.h"

int QvDarkListModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and cells of a table have no children, so the count below them
    // must be 0.
    return parent.isValid() ? 0 : RowCount();
}

int QvDarkListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Columns().size());
}

QVariant QvDarkListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    const QvDarkListColumn& column = Columns()[static_cast<std::size_t>(section)];
    if (role == Qt::DisplayRole)
        return column.strHeading;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(column.eAlign);
    return {};
}

QVariant QvDarkListModel::data(const QModelIndex& index, int role) const {
    // CellData may index its storage without a check of its own when called from here, because
    // rows and columns past the end stop at this test.
    if (!index.isValid() || index.row() >= RowCount() || index.column() >= columnCount())
        return {};
    // Made once: a million rows must not build a brush each per repaint.
    static const QVariant kEvenBack = QBrush(QColor(qv::ui::kDarkListBack));
    static const QVariant kOddBack = QBrush(QColor(qv::ui::kDarkListOddBack));
    static const QVariant kText = QBrush(QColor(qv::ui::kDarkListText));
    switch (role) {
        case Qt::BackgroundRole:
            // Row 0 is even and gets the plain background, row 1 the lighter one.
            return index.row() % 2 == 0 ? kEvenBack : kOddBack;
        case Qt::ForegroundRole:
            return kText;
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Columns()[static_cast<std::size_t>(index.column())].eAlign);
        default:
            return CellData(index, role);
    }
}

void QvDarkListModel::ApplyColumnWidths(QTableView* pView) const {
    const std::span<const QvDarkListColumn> columns = Columns();
    for (std::size_t i = 0; i < columns.size(); ++i) {
        // The view must already have its model, or there is no column to resize; a width of 0
        // leaves the view's width untouched.
        if (columns[i].nWidth > 0)
            pView->setColumnWidth(static_cast<int>(i), columns[i].nWidth);
    }
}
