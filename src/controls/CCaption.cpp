/*
 * Draws a one-line heading panel and decides whether its tooltip may appear. Create reads the
 * style once and keeps the tooltip bit in m_bToolTip, which event then consults. The texts are
 * read late: paintEvent takes m_strCaption at each repaint, and a mouse move hands m_strToolTip to
 * Qt, which shows it on a later ToolTip event.
 */
#include "controls/CCaption.h"

#include <QEvent>
#include <QPainter>
#include <QToolTip>

namespace {

const QColor kPanel(60, 63, 65);
const QColor kLightEdge(85, 85, 85);
const QColor kDarkEdge(48, 51, 52);
const QColor kText(113, 167, 199);
constexpr int kMargin = 10;

}  // namespace

bool CCaption::Create(unsigned nStyle, const QRect& rect, QWidget* pParent, int nId) {
    if (pParent == nullptr)
        return false;
    m_bToolTip = (nStyle & kToolTipStyle) != 0;
    m_nId = nId;
    m_font = QFont(QStringLiteral("MS Shell Dlg"), 9, QFont::Bold);
    setParent(pParent);
    setGeometry(rect);
    // Without tracking, Qt sends moves only while a button is held, so plain hovering would not
    // pick up the tip text.
    if (m_bToolTip)
        setMouseTracking(true);
    show();
    return true;
}

bool CCaption::event(QEvent* pEvent) {
    switch (pEvent->type()) {
        case QEvent::ToolTip:
            // Without the tooltip bit no tip is ever shown, whatever m_strToolTip holds.
            if (!m_bToolTip) {
                pEvent->ignore();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (m_bToolTip)
                setToolTip(m_strToolTip);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
            if (m_bToolTip && QToolTip::isVisible())
                QToolTip::hideText();
            break;
        default:
            break;
    }
    return QWidget::event(pEvent);
}

void CCaption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect r = rect();
    painter.fillRect(r, kPanel);
    painter.setPen(kLightEdge);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn after the light edges, so the two corners they share end up dark.
    painter.setPen(kDarkEdge);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());

    // A panel 200 pixels wide leaves x 10 to 189 for the text.
    const QRect textRect = r.adjusted(kMargin, 0, -kMargin, 0);
    painter.setFont(m_font);
    painter.setPen(kText);
    // Clipped at the inner margin, never shortened with an ellipsis.
    painter.setClipRect(textRect);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_strCaption);
}
