/*
 * Sets up a text view that can be selected but not edited, and offers left-button events to the
 * wrapper first. The wrapper's Child functions return true when they took the event; otherwise, as
 * when no delegate is set, QTextEdit handles it. m_pOwner is used unchecked, so it must be
 * non-null and an ancestor of this widget.
 */
#include "controls/CQvRichEditCtrl.h"

#include <QMouseEvent>

#include "controls/CQvRichEditWrapper.h"

CQvRichEditCtrl::CQvRichEditCtrl(CQvRichEditWrapper* pOwner, QWidget* pParent)
    : QTextEdit(pParent), m_pOwner(pOwner) {
    setFrameStyle(QFrame::NoFrame);
    setReadOnly(true);
    setAcceptRichText(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
    // Comes after setReadOnly, which sets interaction flags of its own.
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    document()->setDocumentMargin(0);
}

void CQvRichEditCtrl::SetReadOnlyLook(bool bReadOnlyLook) {
    m_bReadOnlyLook = bReadOnlyLook;
    setCursorWidth(bReadOnlyLook ? 0 : 1);
    viewport()->setCursor(bReadOnlyLook ? Qt::ArrowCursor : Qt::IBeamCursor);
}

void CQvRichEditCtrl::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && m_pOwner->ChildButtonDown()) {
        pEvent->accept();
        return;
    }
    QTextEdit::mousePressEvent(pEvent);
}

void CQvRichEditCtrl::mouseReleaseEvent(QMouseEvent* pEvent) {
    // The position arrives relative to the viewport, but the wrapper tests it against its own
    // rect.
    const QPoint onLabel = viewport()->mapTo(m_pOwner, pEvent->position().toPoint());
    if (pEvent->button() == Qt::LeftButton && m_pOwner->ChildButtonUp(onLabel)) {
        pEvent->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(pEvent);
}

void CQvRichEditCtrl::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && m_pOwner->ChildDoubleClick()) {
        pEvent->accept();
        return;
    }
    QTextEdit::mouseDoubleClickEvent(pEvent);
}

void CQvRichEditCtrl::mouseMoveEvent(QMouseEvent* pEvent) {
    QTextEdit::mouseMoveEvent(pEvent);
    // Movement over the text belongs to the text, never to the wrapper's margin tracking.
    pEvent->accept();
}

void CQvRichEditCtrl::focusInEvent(QFocusEvent* pEvent) {
    if (m_bReadOnlyLook) {
        pEvent->accept();
        return;
    }
    QTextEdit::focusInEvent(pEvent);
}

// With the wrapper's mouse flag cleared here, a release over the text is reported only after a new
// press.
void CQvRichEditCtrl::enterEvent(QEnterEvent* pEvent) {
    // Entering the child leaves the wrapper's own area, as a child window does.
    m_pOwner->ChildEntered();
    QTextEdit::enterEvent(pEvent);
}
