/*
 * Logs the course of an in-place edit around Qt's own delegate, which still does the editing.
 * createEditor traces the start, setModelData traces the accepted text and marks the editor, and
 * destroyEditor reports a cancel when it finds no mark. FinishEdit ends an open edit from outside
 * through the same signals the view listens to.
 */
#include "controls/QvOptionItemDelegate.h"

#include <QLineEdit>

#include "controls/QvQtText.h"
#include "foundation/CQvLogMng.h"

namespace {

// Set on an editor whose text has been taken over; an editor without it was cancelled.
constexpr char kCommitted[] = "qvCommitted";

}  // namespace

QWidget* QvOptionItemDelegate::createEditor(QWidget* pParent, const QStyleOptionViewItem& option,
                                            const QModelIndex& index) const {
    CQvLogMng::GetInstance()->Trace(u"Begin ListCtrl Edit %d", index.row());
    QWidget* pEditor = QStyledItemDelegate::createEditor(pParent, option, index);
    m_pEditor = pEditor;
    return pEditor;
}

void QvOptionItemDelegate::FinishEdit() {
    // The QPointer turns null once Qt deletes the editor, so a late call does nothing.
    if (m_pEditor.isNull())
        return;
    QWidget* pEditor = m_pEditor.data();
    // The commit must come first: it makes the view call setModelData while the editor still holds
    // its text.
    emit commitData(pEditor);
    emit closeEditor(pEditor, QAbstractItemDelegate::NoHint);
}

void QvOptionItemDelegate::setModelData(QWidget* pEditor, QAbstractItemModel* pModel,
                                        const QModelIndex& index) const {
    const auto* pLine = qobject_cast<QLineEdit*>(pEditor);
    const QString strText = pLine != nullptr ? pLine->text() : QString();
    CQvLogMng::GetInstance()->Trace(u"End ListCtrl Edit %d(%s)", index.row(),
                                    qv::ui::ToQvString(strText));
    pModel->setData(index, strText, Qt::EditRole);
    pEditor->setProperty(kCommitted, true);
}

void QvOptionItemDelegate::destroyEditor(QWidget* pEditor, const QModelIndex& index) const {
    if (!pEditor->property(kCommitted).toBool()) {
        CQvLogMng::GetInstance()->Trace(u"End ListCtrl Edit %d(Cancel)", index.row());
    }
    QStyledItemDelegate::destroyEditor(pEditor, index);
}
