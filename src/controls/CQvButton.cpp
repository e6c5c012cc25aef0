/*
 * Paints a push button from m_eState and turns mouse events into delegate calls. A left press sets
 * Pressed and reports OnButtonDown; a release inside while still Pressed reports OnButtonUp, then
 * OnButtonClick, and returns to Normal. Moves set Hover, and Leave drops either state. SetState
 * requests the repaint, in which paintEvent draws off screen and copies the result over in one
 * step. The delegate may be null.
 */
#include "controls/CQvButton.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

#include "controls/CQvMemDC.h"
#include "controls/IQvButtonDelegate.h"

CQvButton::CQvButton(QWidget* pParent) : QWidget(pParent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    RecreateFont();
}

bool CQvButton::Create(const QRect& rect, QWidget* pParent, int nId) {
    if (pParent == nullptr)
        return false;
    m_pParent = pParent;
    m_nButtonId = nId;
    setParent(pParent);
    setGeometry(rect);
    show();
    return true;
}

void CQvButton::SetCaption(const QString& strCaption) {
    m_strCaption = strCaption;
    update();
}

void CQvButton::SetAlignment(Qt::Alignment horizontal, Qt::Alignment vertical) {
    // The masks drop bits of the other axis: Qt::AlignCenter passed as horizontal counts as
    // Qt::AlignHCenter.
    m_horizontalAlign = horizontal & Qt::AlignHorizontal_Mask;
    m_verticalAlign = vertical & Qt::AlignVertical_Mask;
    update();
}

void CQvButton::RecreateFont() {
    m_font = QFont(m_strFaceName);
    // Qt needs a pixel size above zero, so a height of 0 or less becomes 12.
    m_font.setPixelSize(m_nFontHeight > 0 ? m_nFontHeight : 12);
    update();
}

QColor CQvButton::StateColor(State eState) const {
    switch (eState) {
        case Hover:
            return m_hoverColor;
        case Pressed:
            return m_pressedColor;
        case Disabled:
            return m_disabledColor;
        case Normal:
            break;
    }
    return m_normalColor;
}

void CQvButton::paintEvent(QPaintEvent*) {
    QPainter screen(this);
    const QRect client = rect();
    CQvMemDC memDC;
    if (!memDC.Create(*this, client))
        return;
    QPainter& dc = *memDC.GetDC();
    dc.fillRect(client, StateColor(m_eState));
    dc.setPen(m_eState == Disabled ? m_disabledCaptionColor : m_captionColor);
    dc.setFont(m_font);
    dc.drawText(client, static_cast<int>(m_horizontalAlign | m_verticalAlign) | Qt::TextSingleLine,
                m_strCaption);
    // Finish ends the painter on the surface before the surface is copied.
    if (const QPixmap* pBitmap = memDC.Finish())
        screen.drawPixmap(0, 0, *pBitmap);
}

void CQvButton::SetState(State eState) {
    m_eState = eState;
    update();
}

void CQvButton::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && m_eState != Disabled) {
        SetState(Pressed);
        if (m_pDelegate != nullptr)
            m_pDelegate->OnButtonDown(m_nButtonId);
    }
    pEvent->accept();
}

void CQvButton::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() != Qt::LeftButton)
        return;
    // Qt keeps sending to the pressed widget; a release elsewhere is not a click.
    if (!rect().contains(pEvent->position().toPoint())) {
        Leave();
        return;
    }
    // Pressed is gone if the pointer left in between, so press, drag out, drag back, release is no
    // click. The button is still used after the callbacks, so the delegate must not destroy it in
    // them.
    if (m_eState == Pressed) {
        if (m_pDelegate != nullptr) {
            m_pDelegate->OnButtonUp(m_nButtonId);
            m_pDelegate->OnButtonClick(m_nButtonId);
        }
        SetState(Normal);
    }
    pEvent->accept();
}

void CQvButton::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    // The second press of a double click is no new press, so a double click is one click;
    // Qt's default would take it for another press.
    pEvent->accept();
}

void CQvButton::mouseMoveEvent(QMouseEvent* pEvent) {
    if (!rect().contains(pEvent->position().toPoint())) {
        Leave();
        return;
    }
    m_bTracking = true;
    // Pressed survives moves inside the button; otherwise the slightest movement would lose the
    // click.
    if (m_eState != Disabled && m_eState != Pressed)
        SetState(Hover);
    pEvent->accept();
}

void CQvButton::leaveEvent(QEvent* pEvent) {
    Leave();
    QWidget::leaveEvent(pEvent);
}

void CQvButton::Leave() {
    if (m_eState != Disabled && m_eState != Normal)
        SetState(Normal);
    m_bTracking = false;
}

void CQvButton::changeEvent(QEvent* pEvent) {
    // Set without SetState, since QWidget::changeEvent requests the repaint for this event.
    if (pEvent->type() == QEvent::EnabledChange)
        m_eState = isEnabled() ? Normal : Disabled;
    QWidget::changeEvent(pEvent);
}
