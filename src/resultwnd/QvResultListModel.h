// The result list's rows for the view: four columns read from the path strings, no object per
// row beyond them.
#pragma once

#include "controls/QvDarkListModel.h"
#include "result/QvResultRowList.h"

class QvResultListModel final : public QvDarkListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvResultListModel)

public:
    struct Column {
        const char16_t* szHeading;
        Qt::Alignment eAlign;
        int nWidth;  // 0: whatever room is left
    };
    static const Column kColumns[4];

    explicit QvResultListModel(QObject* pParent) : QvDarkListModel(pParent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    const QvResultRowList& Rows() const { return m_rows; }
    // Deletes every row and builds them again from the document.
    void Refill(const QvResultListDocument& document);

protected:
    QVariant CellData(const QModelIndex& index, int role) const override;

private:
    QvResultRowList m_rows;
};
