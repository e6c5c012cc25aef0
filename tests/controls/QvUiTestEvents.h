// Mouse and crossing events sent straight to a widget, as the window system would deliver them.
#pragma once

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>

namespace qvtest {

// Sends one synchronous mouse event, so the widget's handlers have run by the time this returns.
// Qt's button state describes the moment after the event, so a press or double click adds its own
// button to the held ones, while a release leaves them as given. With the defaults, a press
// carries Left as button and Left as state, a release Left and no state.
inline void SendMouse(QWidget* pWidget, QEvent::Type eType, QPoint pos,
                      Qt::MouseButton eButton = Qt::LeftButton, Qt::MouseButtons buttons = {}) {
    if (eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonDblClick) {
        buttons |= eButton;
    }
    QMouseEvent event(eType, QPointF(pos), QPointF(pWidget->mapToGlobal(pos)), eButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(pWidget, &event);
}

inline void Press(QWidget* pWidget, QPoint pos) {
    SendMouse(pWidget, QEvent::MouseButtonPress, pos);
}
inline void Release(QWidget* pWidget, QPoint pos) {
    SendMouse(pWidget, QEvent::MouseButtonRelease, pos);
}
inline void DoubleClick(QWidget* pWidget, QPoint pos) {
    SendMouse(pWidget, QEvent::MouseButtonDblClick, pos);
}
// A move has no causing button, hence NoButton; to imitate a drag, pass the held buttons
// explicitly.
inline void Move(QWidget* pWidget, QPoint pos, Qt::MouseButtons buttons = {}) {
    SendMouse(pWidget, QEvent::MouseMove, pos, Qt::NoButton, buttons);
}
inline void Enter(QWidget* pWidget, QPoint pos) {
    const QPointF local(pos);
    QEnterEvent event(local, local, QPointF(pWidget->mapToGlobal(pos)));
    QApplication::sendEvent(pWidget, &event);
}
inline void Leave(QWidget* pWidget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(pWidget, &event);
}

// What the widget shows, rendered at one device pixel per pixel.
inline QImage Render(QWidget* pWidget) {
    return pWidget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace qvtest
