// A heading panel: one line of bold text on a dark 3D-edged panel, optionally with a tooltip.
#pragma once

#include <QFont>
#include <QString>
#include <QWidget>

class CCaption final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CCaption)

public:
    // The style bit that asks for a tooltip, as the result window passes it.
    static constexpr unsigned kToolTipStyle = 0x4000;

    // pParent owns the caption from the start; Create may still give it one.
    explicit CCaption(QWidget* pParent = nullptr) : QWidget(pParent) {}

    // Becomes a visible child of pParent at rect. False without a parent.
    bool Create(unsigned nStyle, const QRect& rect, QWidget* pParent, int nId);

    bool HasToolTip() const { return m_bToolTip; }
    int CtrlId() const { return m_nId; }

    // Set directly by the owner: the caption shows at the next repaint, the tooltip text at
    // the next mouse movement.
    QString m_strCaption;
    QString m_strToolTip;

protected:
    bool event(QEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;

private:
    bool m_bToolTip = false;
    int m_nId = 0;
    QFont m_font;
};
