// Where the main dialog goes when its stored place lies on no screen any more.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace qv::app {

// frame is the stored outer rectangle, screens the full rectangles of the monitors. A frame
// that overlaps a screen keeps its place; one that overlaps none (a monitor was unplugged)
// moves onto the screen nearest to it, as far inside as its size allows. Without screens the
// place is kept.
QPoint PlaceOnAScreen(const QRect& frame, const QList<QRect>& screens);

// The same with the screens of the running application.
QPoint PlaceOnTheScreens(const QRect& frame);

}  // namespace qv::app
