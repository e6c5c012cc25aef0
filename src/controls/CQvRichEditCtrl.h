// The read-only text child of a markup label; it hands mouse presses to its wrapper.
#pragma once

#include <QTextEdit>

class CQvRichEditWrapper;

class CQvRichEditCtrl final : public QTextEdit {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(CQvRichEditCtrl)

public:
    CQvRichEditCtrl(CQvRichEditWrapper* pOwner, QWidget* pParent);

    // Hides the caret and shows the arrow pointer, as a label should.
    void SetReadOnlyLook(bool bReadOnlyLook);
    bool ReadOnlyLook() const { return m_bReadOnlyLook; }

protected:
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void focusInEvent(QFocusEvent* pEvent) override;
    void enterEvent(QEnterEvent* pEvent) override;

private:
    CQvRichEditWrapper* m_pOwner = nullptr;
    bool m_bReadOnlyLook = false;
};
