/*
 * Finds the position of a pop-up from plain rectangles, so the arithmetic needs no real monitors.
 * PlacePopupOnScreens collects the geometry of the screens and hands it to PlacePopup, which picks
 * one limiting rectangle and moves the point.
 */
#include "controls/QvPopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <limits>

namespace qv::ui {
namespace {

// Zero inside the rectangle; the squares are taken in 64 bits so that far-off points do not
// overflow.
long long DistanceSquared(QPoint point, const QRect& rect) {
    const long long nDx = point.x() < rect.left()    ? rect.left() - point.x()
                          : point.x() > rect.right() ? point.x() - rect.right()
                                                     : 0;
    const long long nDy = point.y() < rect.top()      ? rect.top() - point.y()
                          : point.y() > rect.bottom() ? point.y() - rect.bottom()
                                                      : 0;
    return nDx * nDx + nDy * nDy;
}

const QRect& NearestScreen(QPoint point, const QList<QRect>& screens) {
    const QRect* pBest = &screens.front();
    long long nBest = std::numeric_limits<long long>::max();
    for (const QRect& rect : screens) {
        const long long nDistance = DistanceSquared(point, rect);
        // Strictly less, so of two equally near screens the earlier in the list wins.
        if (nDistance < nBest) {
            nBest = nDistance;
            pBest = &rect;
        }
    }
    return *pBest;
}

}  // namespace

QPoint PlacePopup(QPoint wanted, QSize size, const QList<QRect>& screens) {
    if (screens.isEmpty())
        return wanted;
    const QRect& limit = screens.size() < 2 ? screens.front() : NearestScreen(wanted, screens);
    // QRect's right() and bottom() are the last pixel; the limits are one past them.
    const int nRight = limit.x() + limit.width();
    const int nBottom = limit.y() + limit.height();
    QPoint placed = wanted;
    // On a screen from 0 to 1920, a pop-up 300 wide wanted at 1800 would end at 2100, so it moves
    // to 1620.
    if (placed.x() + size.width() > nRight)
        placed.setX(nRight - size.width());
    if (placed.y() + size.height() > nBottom)
        placed.setY(nBottom - size.height());
    return placed;
}

QPoint PlacePopupOnScreens(QPoint wanted, QSize size) {
    QList<QRect> screens;
    if (QScreen* pPrimary = QGuiApplication::primaryScreen())
        screens.append(pPrimary->geometry());
    // The primary is already in front and must not be added twice.
    for (QScreen* pScreen : QGuiApplication::screens()) {
        if (pScreen != QGuiApplication::primaryScreen())
            screens.append(pScreen->geometry());
    }
    return PlacePopup(wanted, size, screens);
}

}  // namespace qv::ui
