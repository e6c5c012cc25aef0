// Base of the lists' table models: the dark row colours come from here, the cells from below.
#pragma once

#include <QAbstractTableModel>

class QvDarkListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // Background and text colours by row; every other role goes to CellData.
    QVariant data(const QModelIndex& index, int role) const override;

protected:
    virtual QVariant CellData(const QModelIndex& index, int role) const = 0;
};
