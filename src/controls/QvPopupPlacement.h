// Where a pop-up sub-window goes: at the wanted point, pushed left and up to stay on screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace qv::ui {

// screens holds the full rectangles of the monitors (not the work areas), the primary first.
// With one monitor its rectangle limits the right and bottom edges; with more, the monitor
// nearest to wanted does. Only the right and bottom edges are checked, so the result is never
// right of or below wanted. Without any monitor the wanted point is kept.
QPoint PlacePopup(QPoint wanted, QSize size, const QList<QRect>& screens);

// The same with the screens of the running application.
QPoint PlacePopupOnScreens(QPoint wanted, QSize size);

}  // namespace qv::ui
