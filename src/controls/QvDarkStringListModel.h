// An editable one-column list of texts in the dark look, with a centred column heading.
#pragma once

#include <QStringList>

#include "controls/QvDarkListModel.h"

class QvDarkStringListModel final : public QvDarkListModel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvDarkStringListModel)

public:
    explicit QvDarkStringListModel(QString strHeading, QObject* pParent = nullptr);

    std::span<const QvDarkListColumn> Columns() const override { return m_column; }
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    const QStringList& Texts() const { return m_arrTexts; }
    void SetTexts(QStringList arrTexts);
    // index is clamped to 0 .. row count.
    void InsertText(int nIndex, const QString& strText);
    // False for a row that does not exist.
    bool RemoveRow(int nRow);
    bool SwapRows(int nRowA, int nRowB);

protected:
    int RowCount() const override { return static_cast<int>(m_arrTexts.size()); }
    QVariant CellData(const QModelIndex& index, int role) const override;

private:
    QvDarkListColumn m_column[1];
    QStringList m_arrTexts;
};
