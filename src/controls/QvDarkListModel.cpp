#include "controls/QvDarkListModel.h"

#include <QBrush>

#include "controls/QvDarkListStyle.h"

QVariant QvDarkListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    // Made once: a million rows must not build a brush each per repaint.
    static const QVariant kEvenBack = QBrush(QColor(qv::ui::kDarkListBack));
    static const QVariant kOddBack = QBrush(QColor(qv::ui::kDarkListOddBack));
    static const QVariant kText = QBrush(QColor(qv::ui::kDarkListText));
    switch (role) {
        case Qt::BackgroundRole:
            return index.row() % 2 == 0 ? kEvenBack : kOddBack;
        case Qt::ForegroundRole:
            return kText;
        default:
            return CellData(index, role);
    }
}
