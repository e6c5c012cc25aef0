#include "app/QvElidedLabel.h"

#include <QFontMetrics>
#include <QPainter>

#include "controls/QvPlainToolTip.h"

namespace {

constexpr int kTextMargin = 2;

}  // namespace

QvElidedLabel::QvElidedLabel(QWidget* pParent) : QFrame(pParent) {
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
}

void QvElidedLabel::SetText(const QString& strText) {
    m_strText = strText;
    setToolTip(qv::ui::PlainToolTip(strText));
    update();
}

QString QvElidedLabel::ShownText() const {
    const int nWidth = contentsRect().width() - 2 * kTextMargin;
    return fontMetrics().elidedText(m_strText, Qt::ElideRight, nWidth > 0 ? nWidth : 0);
}

void QvElidedLabel::paintEvent(QPaintEvent* pEvent) {
    QFrame::paintEvent(pEvent);
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect textRect = contentsRect().adjusted(kTextMargin, 0, -kTextMargin, 0);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ShownText());
}
