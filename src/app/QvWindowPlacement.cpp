/*
 * Picks the top-left corner for a window rectangle, given the rectangles of the screens. The first
 * screen that overlaps the frame ends the search with the place unchanged. Otherwise the screen
 * with the smallest squared gap is chosen and the position is clamped to it, each axis on its own.
 */
#include "app/QvWindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace qv::app {
namespace {

// The gap between two rectangles along one axis; 0 when they overlap on it.
long long Gap(int nStartA, int nEndA, int nStartB, int nEndB) {
    // The ends are QRect's inclusive ones, so rectangles that touch are 1 apart: an end at 1919
    // and a start at 1920 give 1. The value is widened before the subtraction, as far-apart int
    // coordinates could overflow.
    if (nEndA < nStartB)
        return static_cast<long long>(nStartB) - nEndA;
    if (nEndB < nStartA)
        return static_cast<long long>(nStartA) - nEndB;
    return 0;
}

long long DistanceSquared(const QRect& a, const QRect& b) {
    const long long nDx = Gap(a.left(), a.right(), b.left(), b.right());
    const long long nDy = Gap(a.top(), a.bottom(), b.top(), b.bottom());
    return nDx * nDx + nDy * nDy;
}

// The start that keeps a length inside [nStart, nStart + nRoom), the start side first.
int Inside(int nWanted, int nLength, int nStart, int nRoom) {
    // The start side is applied last, so it wins when the length exceeds the room. With start 0
    // and room 1920, a wanted 2500 at length 800 becomes 1120, while a length of 2000 gives 0 and
    // runs over the far end.
    return std::max(nStart, std::min(nWanted, nStart + nRoom - nLength));
}

}  // namespace

QPoint PlaceOnAScreen(const QRect& frame, const QList<QRect>& screens) {
    const QRect* pNearest = nullptr;
    long long nBest = std::numeric_limits<long long>::max();
    for (const QRect& screen : screens) {
        if (screen.intersects(frame))
            return frame.topLeft();
        const long long nDistance = DistanceSquared(frame, screen);
        // Strictly less, so of two equally near screens the earlier in the list is taken.
        if (nDistance < nBest) {
            nBest = nDistance;
            pNearest = &screen;
        }
    }
    if (pNearest == nullptr)
        return frame.topLeft();
    return QPoint(Inside(frame.x(), frame.width(), pNearest->x(), pNearest->width()),
                  Inside(frame.y(), frame.height(), pNearest->y(), pNearest->height()));
}

QPoint PlaceOnTheScreens(const QRect& frame) {
    QList<QRect> screens;
    for (const QScreen* pScreen : QGuiApplication::screens())
        screens.append(pScreen->geometry());
    return PlaceOnAScreen(frame, screens);
}

}  // namespace qv::app
