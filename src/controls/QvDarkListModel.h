// Base of the lists' table models: the columns come from a table, the dark row colours from
// here, the cells from below.
#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <span>

class QTableView;

// One column of a list: its heading, how its heading and cells align, its first width.
struct QvDarkListColumn {
    QString strHeading;
    Qt::Alignment eAlign = Qt::AlignCenter;
    int nWidth = 0;  // 0: the view's own choice, or whatever room is left
};

class QvDarkListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const final;
    int columnCount(const QModelIndex& parent = {}) const final;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // Background and text colours by row, alignment by column; every other role of a cell
    // that exists goes to CellData.
    QVariant data(const QModelIndex& index, int role) const override;

    virtual std::span<const QvDarkListColumn> Columns() const = 0;
    // Gives the view's columns the widths of the table (those that name one).
    void ApplyColumnWidths(QTableView* pView) const;

protected:
    virtual int RowCount() const = 0;
    virtual QVariant CellData(const QModelIndex& index, int role) const = 0;
};
