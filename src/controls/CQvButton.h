// A flat owner-painted push button: a state colour, a one-line caption, press/click reports.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class IQvButtonDelegate;

class CQvButton final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CQvButton)

public:
    enum State : short { Normal = 0, Hover = 1, Pressed = 2, Disabled = 3 };

    // pParent owns the button from the start; Create may still give it one.
    explicit CQvButton(QWidget* pParent = nullptr);

    // Becomes a visible child of pParent at rect; nId goes with every notification. False
    // without a parent.
    bool Create(const QRect& rect, QWidget* pParent, int nId);

    void SetCaption(const QString& strCaption);
    const QString& Caption() const { return m_strCaption; }
    void SetAlignment(Qt::Alignment horizontal, Qt::Alignment vertical);
    // Call RecreateFont after changing it.
    void SetFontHeight(int nHeight) { m_nFontHeight = nHeight; }
    void RecreateFont();
    const QFont& CaptionFont() const { return m_font; }
    // Not owned; set before Create.
    void SetDelegate(IQvButtonDelegate* pDelegate) { m_pDelegate = pDelegate; }

    State GetState() const { return m_eState; }
    int ButtonId() const { return m_nButtonId; }
    QColor StateColor(State eState) const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void leaveEvent(QEvent* pEvent) override;
    void changeEvent(QEvent* pEvent) override;

private:
    void Leave();
    void SetState(State eState);

    QColor m_pressedColor{27, 27, 28};
    QColor m_hoverColor{62, 62, 64};
    QColor m_normalColor{45, 45, 48};
    QColor m_disabledColor{45, 45, 48};
    QColor m_captionColor{255, 255, 255};
    QColor m_disabledCaptionColor{129, 129, 131};
    QString m_strCaption;
    QString m_strFaceName = QStringLiteral(u"돋움체");
    int m_nFontHeight = 12;
    Qt::Alignment m_verticalAlign = Qt::AlignVCenter;
    Qt::Alignment m_horizontalAlign = Qt::AlignHCenter;
    bool m_bTracking = false;
    State m_eState = Normal;
    QWidget* m_pParent = nullptr;
    int m_nButtonId = -1;
    IQvButtonDelegate* m_pDelegate = nullptr;
    QFont m_font;
};
