// A markup label: styled read-only text on a coloured panel, with border, "..." and clicks.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include "controls/QvRichEditLayout.h"
#include "foundation/QvString.h"

class CQvRichEditCtrl;
class IQvRichEditDelegate;
class QTextCharFormat;

class CQvRichEditWrapper final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CQvRichEditWrapper)

public:
    // nCtrlId is the label's control id in its dialog; the text child gets nCtrlId + 1000.
    explicit CQvRichEditWrapper(QWidget* pParent = nullptr, int nCtrlId = 0);

    // Sets font, line mode and geometry; the first call creates the text child. A later call
    // applies the new font, line mode and background to the same child.
    void Init(bool bMultiLine, const QString& strFaceName, int nHeight, const QColor& backColor);
    // The default text colour; also given to the child's current selection.
    void SetTextColor(const QColor& color);
    void SetBorder(int nStyle, const QColor& color, int nWidth);
    void SetEllipsis(bool bOn) { m_bEllipsis = bOn; }
    // Not owned; nId is passed to every notification.
    void SetDelegate(IQvRichEditDelegate* pDelegate, int nId);
    // Position 0 replaces the content, -1 appends, p > 0 inserts at character p (clamped to
    // the end). A markup that shows nothing, or a label without Init, changes nothing.
    void SetMarkupText(const QvString& strMarkup, int nPosition);
    // The whole text without formatting; empty before Init.
    QvString GetPlainText() const;

    int CtrlId() const { return m_nCtrlId; }
    int InnerId() const { return m_nInnerId; }
    CQvRichEditCtrl* Inner() const { return m_pInner; }
    QRect InnerRect() const { return m_innerRect; }
    int CharHeight() const { return m_nCharHeight; }
    bool IsOverflow() const { return m_bOverflow; }
    bool IsMultiLine() const { return m_bMultiLine; }
    const QFont& LabelFont() const { return m_font; }

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;

private:
    friend class CQvRichEditCtrl;

    // The child's side of the mouse rules; true when the press was taken from the child.
    bool ChildButtonDown();
    // pos in the label's coordinates: a release away from the label is no click.
    bool ChildButtonUp(QPoint pos);
    bool ChildDoubleClick();
    void ChildEntered() { m_bMouseFlag = false; }
    void ReleaseAt(QPoint pos);

    void PlaceInner();
    void InsertText(const QString& strText, int nPosition, const QTextCharFormat& format);
    int EllipsisWidth() const;

    // The text child, made by the first Init; it goes with the label.
    CQvRichEditCtrl* m_pInner = nullptr;
    int m_nCtrlId = 0;
    int m_nInnerId = 0;
    QFont m_font;
    QColor m_backColor{0, 0, 0};
    QColor m_textColor{0, 0, 0};
    QColor m_borderColor{0, 0, 0};
    QString m_strFaceName;
    int m_nFontHeight = 12;
    int m_nCharHeight = 0;
    QvRichEditInsets m_insets;
    bool m_bEllipsis = false;
    bool m_bOverflow = false;
    QRect m_innerRect;
    int m_nBorderStyle = 0;
    int m_nBorderWidth = 1;
    bool m_bMultiLine = false;
    IQvRichEditDelegate* m_pDelegate = nullptr;
    int m_nDelegateId = -1;
    bool m_bMouseFlag = false;
};
