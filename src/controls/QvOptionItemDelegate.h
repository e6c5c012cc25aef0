// The in-place editor of the option list: logs the start and the end (or cancel) of each edit.
#pragma once

#include <QPointer>
#include <QStyledItemDelegate>

class QvOptionItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvOptionItemDelegate)

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setModelData(QWidget* pEditor, QAbstractItemModel* pModel,
                      const QModelIndex& index) const override;
    void destroyEditor(QWidget* pEditor, const QModelIndex& index) const override;

    // Takes the open editor's text over and closes it, as losing the focus would.
    void FinishEdit();

private:
    mutable QPointer<QWidget> m_pEditor;
};
