// A bordered one-line text that shows "..." at its end when the text is wider than the box;
// the text itself stays whole.
#pragma once

#include <QFrame>
#include <QString>

class QvElidedLabel final : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(QvElidedLabel)

public:
    explicit QvElidedLabel(QWidget* pParent = nullptr);

    void SetText(const QString& strText);
    const QString& Text() const { return m_strText; }
    // What the box shows now.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* pEvent) override;

private:
    QString m_strText;
};
