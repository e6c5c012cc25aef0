#include "controls/CQvRichEditWrapper.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

#include "controls/CQvRichEditCtrl.h"
#include "controls/IQvRichEditDelegate.h"
#include "controls/QvMarkup.h"
#include "controls/QvQtText.h"

namespace {

const QString kEllipsis = QStringLiteral("...");

QColor ToQColor(const qv::ui::QvRgb& rgb) {
    return QColor(rgb.r, rgb.g, rgb.b);
}

// The sum of the characters measured one by one, as the label decides on its "..." marker.
int SumOfCharWidths(const QFontMetrics& metrics, const QString& strText) {
    int nWidth = 0;
    for (qsizetype i = 0; i < strText.size(); ++i) {
        const bool bPair = strText.at(i).isHighSurrogate() && i + 1 < strText.size() &&
                           strText.at(i + 1).isLowSurrogate();
        nWidth += metrics.horizontalAdvance(strText.mid(i, bPair ? 2 : 1));
        if (bPair)
            ++i;
    }
    return nWidth;
}

}  // namespace

CQvRichEditWrapper::CQvRichEditWrapper(QWidget* pParent, int nCtrlId)
    : QWidget(pParent), m_nCtrlId(nCtrlId) {
    setMouseTracking(true);
    setCursor(Qt::ArrowCursor);
}

void CQvRichEditWrapper::Init(bool bMultiLine, const QString& strFaceName, int nHeight,
                              const QColor& backColor) {
    m_backColor = backColor;
    m_strFaceName = strFaceName;
    m_nFontHeight = nHeight;
    m_font = QFont(strFaceName);
    m_font.setPixelSize(nHeight > 0 ? nHeight : 12);
    m_bMultiLine = bMultiLine;
    if (!bMultiLine)
        m_nCharHeight = QFontMetrics(m_font).height();

    if (m_pInner == nullptr) {
        m_nInnerId = m_nCtrlId + 1000;
        m_pInner = new CQvRichEditCtrl(this, this);
        // A label shows no caret and is never typed into: writing it must not take the
        // keyboard focus from where the user is typing, as a status line is written often.
        m_pInner->setFocusPolicy(Qt::NoFocus);
        m_pInner->SetReadOnlyLook(true);
    }
    CQvRichEditCtrl& inner = *m_pInner;
    inner.setFont(m_font);
    inner.document()->setDefaultFont(m_font);
    QPalette palette = inner.palette();
    palette.setColor(QPalette::Base, m_backColor);
    palette.setColor(QPalette::Window, m_backColor);
    inner.setPalette(palette);
    inner.viewport()->setAutoFillBackground(true);
    inner.setLineWrapMode(bMultiLine ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    inner.setVerticalScrollBarPolicy(bMultiLine ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    inner.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PlaceInner();
    inner.show();
    update();
}

void CQvRichEditWrapper::SetTextColor(const QColor& color) {
    m_textColor = color;
    if (m_pInner == nullptr)
        return;
    QTextCursor cursor = m_pInner->textCursor();
    QTextCharFormat format;
    format.setForeground(color);
    cursor.mergeCharFormat(format);
    m_pInner->setTextCursor(cursor);
}

void CQvRichEditWrapper::SetBorder(int nStyle, const QColor& color, int nWidth) {
    m_nBorderStyle = nStyle;
    m_borderColor = color;
    m_nBorderWidth = nWidth;
    PlaceInner();
    update();
}

void CQvRichEditWrapper::SetDelegate(IQvRichEditDelegate* pDelegate, int nId) {
    m_pDelegate = pDelegate;
    m_nDelegateId = nId;
}

void CQvRichEditWrapper::SetMarkupText(const QvString& strMarkup, int nPosition) {
    if (m_pInner == nullptr)
        return;
    qv::ui::QvMarkupFormat markup;
    if (!qv::ui::ParseMarkupFormat(strMarkup, markup))
        return;
    QTextCharFormat format;
    format.setFontWeight(markup.bBold ? QFont::Bold : QFont::Normal);
    format.setForeground(markup.fgColor ? ToQColor(*markup.fgColor) : m_textColor);
    format.setBackground(markup.bgColor ? ToQColor(*markup.bgColor) : m_backColor);
    InsertText(qv::ui::ToQString(markup.strText), nPosition, format);
}

QvString CQvRichEditWrapper::GetPlainText() const {
    if (m_pInner == nullptr)
        return QvString(u"");
    return qv::ui::ToQvString(m_pInner->toPlainText());
}

void CQvRichEditWrapper::InsertText(const QString& strText, int nPosition,
                                    const QTextCharFormat& format) {
    m_bOverflow = false;
    if (m_bEllipsis) {
        const QString strMeasured = nPosition == 0 ? strText : m_pInner->toPlainText() + strText;
        m_bOverflow = SumOfCharWidths(QFontMetrics(m_font), strMeasured) > width();
    }

    QTextDocument* pDocument = m_pInner->document();
    QTextCursor cursor(pDocument);
    if (nPosition == 0) {
        pDocument->clear();
    } else if (nPosition < 0) {
        cursor.movePosition(QTextCursor::End);
    } else {
        // The last position is the end of the final paragraph; beyond it the text is appended.
        cursor.setPosition(std::min(nPosition, pDocument->characterCount() - 1));
    }
    cursor.insertText(strText, format);

    // The caret goes where the text ended, as in a rich edit; a multi-line label scrolls it
    // into view, while a single line has no horizontal scrolling and keeps its beginning.
    if (m_bMultiLine) {
        QTextCursor caret(pDocument);
        caret.setPosition(cursor.position());
        m_pInner->setTextCursor(caret);
        m_pInner->ensureCursorVisible();
    } else {
        m_pInner->moveCursor(QTextCursor::Start);
        m_pInner->horizontalScrollBar()->setValue(0);
    }
    PlaceInner();
}

int CQvRichEditWrapper::EllipsisWidth() const {
    return QFontMetrics(m_font).horizontalAdvance(kEllipsis);
}

void CQvRichEditWrapper::PlaceInner() {
    m_innerRect = qv::ui::ComputeRichEditRect(rect(), m_bMultiLine, m_nCharHeight, m_insets,
                                              m_nBorderStyle, m_nBorderWidth);
    if (m_pInner == nullptr)
        return;
    QRect placed = m_innerRect;
    if (m_bOverflow) {
        placed.setWidth(std::max(0, placed.width() - EllipsisWidth()));
        update();
    }
    m_pInner->setGeometry(placed);
}

void CQvRichEditWrapper::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect client = rect();
    const int w = m_nBorderWidth;
    if (m_nBorderStyle != 0)
        painter.fillRect(client, m_borderColor);
    QRect inside = client;
    if (m_nBorderStyle == 1)
        inside = client.adjusted(w, w, -w, -w);
    if (m_nBorderStyle == 2)
        inside = client.adjusted(0, w, 0, -w);
    painter.fillRect(inside, m_backColor);

    if (m_bEllipsis && m_bOverflow) {
        // The marker is drawn in the wrapper's own font, not the label's.
        const int nWidth = painter.fontMetrics().horizontalAdvance(kEllipsis);
        const QRect marker(QPoint(client.width() - nWidth, m_innerRect.top()),
                           QPoint(client.width() - 1, client.height() - 1));
        painter.fillRect(marker, m_backColor);
        painter.setPen(m_textColor);
        painter.drawText(marker, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, kEllipsis);
    }
    if (m_pInner)
        m_pInner->viewport()->update();
}

void CQvRichEditWrapper::resizeEvent(QResizeEvent* pEvent) {
    QWidget::resizeEvent(pEvent);
    if (m_pInner)
        PlaceInner();
}

bool CQvRichEditWrapper::ChildButtonDown() {
    if (m_pDelegate == nullptr)
        return false;
    m_bMouseFlag = true;
    m_pDelegate->OnLabelButtonDown(m_nDelegateId);
    return true;
}

bool CQvRichEditWrapper::ChildButtonUp(QPoint pos) {
    if (m_pDelegate == nullptr || !m_bMouseFlag)
        return false;
    ReleaseAt(pos);
    return true;
}

bool CQvRichEditWrapper::ChildDoubleClick() {
    if (m_pDelegate == nullptr)
        return false;
    m_pDelegate->OnLabelDblClick(m_nDelegateId);
    return true;
}

void CQvRichEditWrapper::ReleaseAt(QPoint pos) {
    // Qt sends the release to the widget that took the press, wherever the pointer is now;
    // one away from the label means the user dragged off it, and the pointer has left.
    if (!rect().contains(pos)) {
        m_bMouseFlag = false;
        return;
    }
    m_pDelegate->OnLabelButtonUp(m_nDelegateId);
    m_pDelegate->OnLabelClick(m_nDelegateId);
}

void CQvRichEditWrapper::mousePressEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && m_pDelegate != nullptr) {
        m_bMouseFlag = true;
        m_pDelegate->OnLabelButtonDown(m_nDelegateId);
    }
    pEvent->accept();
}

void CQvRichEditWrapper::mouseReleaseEvent(QMouseEvent* pEvent) {
    if (pEvent->button() == Qt::LeftButton && m_pDelegate != nullptr && m_bMouseFlag) {
        ReleaseAt(pEvent->position().toPoint());
    }
    pEvent->accept();
}

void CQvRichEditWrapper::mouseDoubleClickEvent(QMouseEvent* pEvent) {
    // Not passed on: Qt's default would report the second press as another button down.
    if (pEvent->button() == Qt::LeftButton && m_pDelegate != nullptr) {
        m_pDelegate->OnLabelDblClick(m_nDelegateId);
    }
    pEvent->accept();
}

void CQvRichEditWrapper::mouseMoveEvent(QMouseEvent* pEvent) {
    // Qt sends the leave event by itself once the pointer has been over the widget.
    m_bMouseFlag = true;
    pEvent->accept();
}

void CQvRichEditWrapper::leaveEvent(QEvent* pEvent) {
    m_bMouseFlag = false;
    QWidget::leaveEvent(pEvent);
}
